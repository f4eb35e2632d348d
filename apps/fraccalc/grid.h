// A screen held in memory: 25 rows of cells (character and attribute) and a
// queue of input bytes fed by the caller. The tests and the key benchmark run
// the whole calculator on it, without a terminal.
#ifndef FRACCALC_GRID_H
#define FRACCALC_GRID_H

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "screen.h"

namespace fraccalc {

struct cell {
    std::uint8_t ch = 0;
    std::uint8_t attr = 0;
};

struct grid_image {
    cell cells[screen_rows][max_columns];
    int cursor_col = 0, cursor_row = 0;

    // The characters of a row from col to col + width - 1, in UTF-8.
    std::string text(int row, int col = 1, int width = max_columns) const;
    std::uint8_t attr(int col, int row) const { return cells[row - 1][col - 1].attr; }
};

class grid_device : public screen_device {
public:
    explicit grid_device(int columns) : width(columns) {}

    // Queues bytes that arrive together. A pause follows each chunk: a lone
    // Esc at the end of a chunk is the Esc key, not the start of a sequence.
    void feed(const std::string& bytes);
    // Queues a change of the screen's width, seen at the next key read.
    void feed_resize(int columns);
    // Ends the input right after the bytes fed so far: every read past them
    // finds the keyboard gone, a read within a key's sequence too.
    void feed_end() { ended = true; }

    // The screen as it stood when the fed input ran out (the calculator was
    // then waiting for a key); the screen itself is kept after the end too.
    const grid_image& waiting() const { return at_wait; }
    const grid_image& screen() const { return image; }
    int beeps() const { return bell_count; }
    bool restored() const { return closed; }
    // For each key read: the time from its first byte being handed over to the
    // next key read, so the redraw is included.
    const std::vector<std::chrono::nanoseconds>& key_times() const { return times; }

    int columns() override { return width; }
    void clear() override;
    void put(std::uint8_t attr, int col, int row, std::uint8_t ch) override;
    void move_cursor(int col, int row) override;
    int next_byte(int wait_ms) override;
    void bell() override { ++bell_count; }
    void restore() override { closed = true; }

private:
    int width;
    grid_image image;
    grid_image at_wait;
    struct chunk {
        std::string bytes;
        int resize_to = 0;  // a change of width instead of bytes
    };
    std::deque<chunk> chunks;
    std::size_t chunk_pos = 0;
    int bell_count = 0;
    bool closed = false;
    bool ended = false;
    int exhausted_reads = 0;
    std::vector<std::chrono::nanoseconds> times;
    std::chrono::steady_clock::time_point key_start{};
    bool timing = false;
};

}  // namespace fraccalc

#endif
