// Sessions, the error type and the number arrays of the value layer.
#include <korvex.hpp>

#include <cstdlib>

namespace korvex::inline KORVEX_WORD_NAMESPACE {

namespace {

const char* message_of(int number) {
    if (number == error_wrong_instance) return "Number used outside the session that made it";
    return error_message(number);
}

}  // namespace

error::error(int number) : std::runtime_error(message_of(number)), number_(number) {}

namespace detail {

thread_local constinit number_pool pool{};

void raise(int number) { throw error(number); }

// Clears what a failed call leaves behind: the error number and the trace
// depth (each traced routine already restored its own settings on the way out).
void raise_pending() {
    const int number = lib.err_code;
    lib.err_code = 0;
    lib.trace_depth = 0;
    lib.read_length = 0;
    throw error(number);
}

mpword* allocate() {
    if (!lib.lib_active) raise(error_not_initialised);
    auto* words = static_cast<mpword*>(std::calloc(static_cast<std::size_t>(lib.max_words) + 1, sizeof(mpword)));
    if (words == nullptr) raise(error_out_of_space);
    return words;
}

std::int16_t small_argument(long long n) {
    if (n < -32768 || n > 32767) raise(error_illegal_parameter);
    return static_cast<std::int16_t>(n);
}

std::size_t number::hash() const noexcept {
    if (words_ == nullptr) return 0;
    std::size_t h = 14695981039346656037ull;
    for (int i = 0; i <= numwords(words_); ++i) h = (h ^ words_[i]) * 1099511628211ull;
    return h;
}

}  // namespace detail

session::session(long capacity_bits) {
    if (lib.lib_active) detail::raise(error_illegal_parameter);
    const long bytes = capacity_bits < 1 ? 0 : (capacity_bits + 7) / 8;
    if (bytes < 1 || bytes > 32767) detail::raise(error_numbers_too_big);
    error_continue(true);
    lib.err_code = 0;
    korsys(static_cast<std::int16_t>(-bytes), 0);
    if (lib.err_code != 0) {
        const int number = lib.err_code;
        kordone();
        error_continue(false);
        lib.err_code = 0;
        detail::raise(number);
    }
    detail::pool.count = 0;
}

session::~session() {
    while (detail::pool.count > 0) std::free(detail::pool.spare[--detail::pool.count]);
    kordone();
    error_continue(false);
    lib.err_code = 0;
}

long session::capacity_bits() noexcept { return lib.lib_active ? long{lib.max_words} * word_size_bits : 0; }

}  // namespace korvex::inline KORVEX_WORD_NAMESPACE
