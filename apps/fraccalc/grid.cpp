// The in-memory screen and its fed input.
#include "grid.h"

#include <cstdio>
#include <cstdlib>

namespace fraccalc {

namespace {

// After the fed input has run out the calculator is asked to stop: Esc is
// OFF, and H uncovers a narrow screen whose help hides the keypad (where only
// H is taken). A calculator that still runs after this many is stuck.
constexpr int stop_keys[] = {27, 'H'};
constexpr int max_stop_reads = 20;

}  // namespace

std::string grid_image::text(int row, int col, int width) const {
    std::string out;
    for (int c = col; c < col + width && c <= max_columns; ++c) out += cp437_utf8(cells[row - 1][c - 1].ch);
    return out;
}

void grid_device::feed(const std::string& bytes) {
    if (!bytes.empty()) chunks.push_back(chunk{bytes});
}

void grid_device::feed_resize(int columns) { chunks.push_back(chunk{"", columns}); }

void grid_device::clear() {
    for (auto& row : image.cells)
        for (int c = 0; c < width; ++c) row[c] = cell{' ', attr_blank};
}

void grid_device::put(std::uint8_t attr, int col, int row, std::uint8_t ch) {
    if (col < 1 || col > width || row < 1 || row > screen_rows) {
        std::fprintf(stderr, "grid_device: cell (%d, %d) is off the %d-column screen\n", col, row, width);
        std::abort();
    }
    image.cells[row - 1][col - 1] = cell{ch, attr};
}

void grid_device::move_cursor(int col, int row) {
    image.cursor_col = col;
    image.cursor_row = row;
}

int grid_device::next_byte(int wait_ms) {
    const bool in_chunk = !chunks.empty() && chunk_pos < chunks.front().bytes.size();
    const bool last_chunk = chunks.size() <= 1;
    if (wait_ms >= 0) {
        if (in_chunk) return static_cast<std::uint8_t>(chunks.front().bytes[chunk_pos++]);
        return ended && last_chunk ? input_ended : -1;
    }

    if (timing) times.push_back(std::chrono::steady_clock::now() - key_start);
    timing = false;
    if (!in_chunk && !chunks.empty() && chunks.front().resize_to == 0) {
        chunks.pop_front();
        chunk_pos = 0;
    }
    if (!chunks.empty() && chunks.front().resize_to != 0) {
        width = chunks.front().resize_to;
        chunks.pop_front();
        return size_changed;
    }
    if (chunks.empty()) {
        if (exhausted_reads == 0) at_wait = image;
        if (ended) return input_ended;
        if (exhausted_reads == max_stop_reads) {
            std::fprintf(stderr, "grid_device: the calculator does not stop\n");
            std::abort();
        }
        return stop_keys[exhausted_reads++ % 2];
    }
    timing = true;
    key_start = std::chrono::steady_clock::now();
    return static_cast<std::uint8_t>(chunks.front().bytes[chunk_pos++]);
}

}  // namespace fraccalc
