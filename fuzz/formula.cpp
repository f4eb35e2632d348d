// Fuzz target for the formula evaluator of factor: any text, evaluated as
// "factor -f" does (256-bit numbers, library errors ending the program).
//
// A refused formula returns; a library error ends the program with exit(),
// and the target is linked with exit wrapped so that such an exit comes back
// here. The blocks the evaluator had allocated by then are released, as the
// end of the process would, and the library is set up afresh for every input.
#include "formula.h"

#include <sanitizer/allocator_interface.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace korvex;

extern "C" [[noreturn]] void __real_exit(int status);

namespace {

std::jmp_buf formula_exit;
bool evaluating = false;

// Blocks allocated while the evaluator runs and not yet freed.
constexpr int tracked_limit = 1 << 16;
const volatile void* tracked[tracked_limit];
int tracked_count = 0;

void on_malloc(const volatile void* block, std::size_t) {
    if (!evaluating) return;
    if (tracked_count == tracked_limit) {
        std::fputs("fault: too many blocks held by the evaluator\n", stderr);
        std::abort();
    }
    tracked[tracked_count++] = block;
}

void on_free(const volatile void* block) {
    if (!evaluating) return;
    for (int i = tracked_count - 1; i >= 0; --i) {
        if (tracked[i] == block) {
            tracked[i] = tracked[--tracked_count];
            return;
        }
    }
}

}  // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    if (evaluating) std::longjmp(formula_exit, 1);
    __real_exit(status);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Error messages go nowhere; the buffer exists before any evaluation so
    // that releasing the evaluator's blocks never takes it.
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    static char buffer[BUFSIZ];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    korsys(-32, 0);
    formula_val = korvex_apps::new_number();
    formula_ptr = text.c_str();
    tracked_count = 0;
    evaluating = true;
    if (setjmp(formula_exit) == 0) {
        const bool read = evalformula();
        evaluating = false;
        if (tracked_count != 0) {
            std::fputs("fault: the evaluator kept blocks it allocated\n", stderr);
            std::abort();
        }
        if (read && numwords(formula_val) > lib.max_words) {
            std::fputs("fault: a value longer than its number\n", stderr);
            std::abort();
        }
        if (lib.trace_depth != 0) {
            std::fputs("fault: routine trace left unbalanced\n", stderr);
            std::abort();
        }
    } else {
        evaluating = false;
        while (tracked_count > 0) std::free(const_cast<void*>(tracked[--tracked_count]));
    }
    kordone();
    return 0;
}
