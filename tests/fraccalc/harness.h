// Runs the whole calculator on the in-memory screen with fed keys, and reads
// back what a user would see when it next waits for a key.
#ifndef FRACCALC_TEST_HARNESS_H
#define FRACCALC_TEST_HARNESS_H

#include <string>
#include <vector>

#include "calc.h"
#include "grid.h"

namespace fraccalc_test {

// A step of a run: keys, or a change of the screen's width to `columns`.
struct step {
    std::string keys;
    int columns = 0;
};

struct session {
    fraccalc::grid_device screen;

    // Keys go in as the bytes a terminal sends, all arriving together.
    explicit session(const std::string& keys, int columns = 80) : screen(columns) {
        screen.feed(keys);
        fraccalc::run_calculator(screen);
    }
    session(const std::vector<step>& steps, int columns) : screen(columns) {
        for (const step& s : steps) {
            if (s.columns != 0) screen.feed_resize(s.columns);
            screen.feed(s.keys);
        }
        fraccalc::run_calculator(screen);
    }

    const fraccalc::grid_image& shown() const { return screen.waiting(); }
    // The display field and the status line, as they stand on the screen.
    std::string field() const { return shown().text(3, 2, fraccalc::field_width); }
    std::string display() const {
        const std::string f = field();
        return f.substr(f.find_first_not_of(' ') == std::string::npos ? f.size() : f.find_first_not_of(' '));
    }
    std::string status() const { return shown().text(2, 2, fraccalc::field_width); }
    bool has(const std::string& word) const { return status().find(word) != std::string::npos; }
    std::uint8_t status_attr() const { return shown().attr(2, 2); }
    // The attribute of the label of keypad key (row, col).
    std::uint8_t key_attr(int row, int col) const { return shown().attr(5 * col + 4, 3 * row + 6); }
};

}  // namespace fraccalc_test

#endif
