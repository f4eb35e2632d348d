// The elementary functions of flash numbers beside GNU MPFR at the same
// precision in bits: microseconds per call on typical calculator arguments (a
// small integer, a simple fraction, a long result of an earlier key), at the
// calculator's size (10 words, 16-bit build; 8 words in the 32-bit build) and
// at 512 bits. Ends with a table of both times and their ratio.
#include <benchmark/benchmark.h>
#include <gmp.h>
#include <korvex.h>
#include <mpfr.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace korvex;

struct size_config {
    std::int16_t digits;  // korsys argument
    const char* label;
};
const size_config sizes[] = {
    {word_size_bits == 16 ? std::int16_t{10} : std::int16_t{-32}, word_size_bits == 16 ? "10 words" : "8 words"},
    {-64, "512 bits"},
};

using unary = void (*)(bignum, bignum);
using mpfr_unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

struct function {
    const char* name;
    unary korvex_function;
    mpfr_unary mpfr_function;
    const char* arguments[3];  // small integer, simple fraction, the long value below
};

// The long arguments: full-size results of earlier keys, sqrt(2)/2 and sqrt(2).
const char* const long_value = "long";
const char* const long_above_one = "long above 1";

const function functions[] = {
    {"fexp", fexp, mpfr_exp, {"3", "7/3", long_value}},
    {"flog", flog, mpfr_log, {"3", "7/3", long_value}},
    {"fsin", fsin, mpfr_sin, {"3", "7/3", long_value}},
    {"fcos", fcos, mpfr_cos, {"3", "7/3", long_value}},
    {"ftan", ftan, mpfr_tan, {"3", "7/3", long_value}},
    {"fatan", fatan, mpfr_atan, {"3", "7/3", long_value}},
    {"fasin", fasin, mpfr_asin, {"1/3", "5/7", long_value}},
    {"facos", facos, mpfr_acos, {"1/3", "5/7", long_value}},
    {"ftanh", ftanh, mpfr_tanh, {"3", "7/3", long_value}},
    {"fsinh", fsinh, mpfr_sinh, {"3", "7/3", long_value}},
    {"fcosh", fcosh, mpfr_cosh, {"3", "7/3", long_value}},
    {"fatanh", fatanh, mpfr_atanh, {"1/3", "5/7", long_value}},
    {"fasinh", fasinh, mpfr_asinh, {"3", "7/3", long_value}},
    {"facosh", facosh, mpfr_acosh, {"3", "7/3", long_above_one}},
};

// Sets x from "n/d" (small parts), or to one of the long values.
void set_argument(const char* text, bignum x) {
    if (text == long_value || text == long_above_one) {
        fconv(2, 1, x);
        froot(x, 2, x);
        if (text == long_value) fpmul(x, 1, 2, x);
        return;
    }
    int n = 0, d = 1;
    std::sscanf(text, "%d/%d", &n, &d);
    fconv(static_cast<std::int16_t>(n), static_cast<std::int16_t>(d), x);
}

// The flash number x as an exact MPFR value's source.
void to_mpq(bignum x, mpq_t q, bignum spare) {
    const auto to_mpz = [](bignum v, mpz_t z) {
        mpz_import(z, numwords(v), -1, sizeof(mpword), 0, 0, v + 1);
        if (numsign(v) < 0) mpz_neg(z, z);
    };
    ftop(x, spare);
    to_mpz(spare, mpq_numref(q));
    fbottom(x, spare);
    to_mpz(spare, mpq_denref(q));
    mpq_canonicalize(q);
}

struct library {
    bignum x, y, spare;
    explicit library(const size_config& size) {
        korsys(size.digits, 0);
        x = korvar(0), y = korvar(0), spare = korvar(0);
    }
    ~library() {
        std::free(x), std::free(y), std::free(spare);
        kordone();
    }
    long bits() const { return static_cast<long>(lib.max_words) * word_size_bits; }
};

// Runs a korvex call and the MPFR call on the same argument.
template <class K, class M>
void register_pair(const std::string& name, const size_config& size, const char* argument, K korvex_call, M mpfr_call) {
    const std::string label = name + "(" + argument + ") " + size.label;
    benchmark::RegisterBenchmark((label + "/korvex").c_str(), [=](benchmark::State& state) {
        library l(size);
        set_argument(argument, l.x);
        korvex_call(l, true);  // fills pi_cache, as the calculator's earlier keys have
        for (auto _ : state) {
            korvex_call(l, false);
            benchmark::ClobberMemory();
        }
        if (lib.err_code != 0) state.SkipWithError("library error");
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark((label + "/mpfr").c_str(), [=](benchmark::State& state) {
        library l(size);
        set_argument(argument, l.x);
        mpq_t q;
        mpq_init(q);
        to_mpq(l.x, q, l.spare);
        mpfr_t x, y;
        mpfr_inits2(l.bits(), x, y, static_cast<mpfr_ptr>(nullptr));
        mpfr_set_q(x, q, MPFR_RNDN);
        for (auto _ : state) {
            mpfr_call(y, x);
            benchmark::ClobberMemory();
        }
        mpfr_clears(x, y, static_cast<mpfr_ptr>(nullptr));
        mpq_clear(q);
    })->Unit(benchmark::kMicrosecond);
}

void register_all() {
    for (const size_config& size : sizes) {
        for (const function& f : functions) {
            for (const char* argument : f.arguments) {
                register_pair(
                    f.name, size, argument, [k = f.korvex_function](library& l, bool) { k(l.x, l.y); },
                    [m = f.mpfr_function](mpfr_ptr y, mpfr_srcptr x) { m(y, x, MPFR_RNDN); });
            }
        }
        // pi from nothing (the calculator's first use) beside MPFR without its constant cache.
        register_pair(
            "fpi", size, "0",
            [](library& l, bool) {
                numzero(lib.pi_cache);
                fpi(l.y);
            },
            [](mpfr_ptr y, mpfr_srcptr) {
                mpfr_free_cache();
                mpfr_const_pi(y, MPFR_RNDN);
            });
        for (const char* argument : {"3", "7/3", long_value}) {
            register_pair(
                "froot 3", size, argument, [](library& l, bool) { froot(l.x, 3, l.y); },
                [](mpfr_ptr y, mpfr_srcptr x) { mpfr_rootn_ui(y, x, 3, MPFR_RNDN); });
            register_pair(
                "froot 2", size, argument, [](library& l, bool) { froot(l.x, 2, l.y); },
                [](mpfr_ptr y, mpfr_srcptr x) { mpfr_sqrt(y, x, MPFR_RNDN); });
            register_pair(
                "fpower 17", size, argument, [](library& l, bool) { fpower(l.x, 17, l.y); },
                [](mpfr_ptr y, mpfr_srcptr x) { mpfr_pow_ui(y, x, 17, MPFR_RNDN); });
            register_pair(
                "fpowf 5/2", size, argument,
                [](library& l, bool) {
                    fconv(5, 2, l.spare);
                    fpowf(l.x, l.spare, l.y);
                },
                [](mpfr_ptr y, mpfr_srcptr x) {
                    mpfr_t e;
                    mpfr_init2(e, mpfr_get_prec(y));
                    mpfr_set_d(e, 2.5, MPFR_RNDN);
                    mpfr_pow(y, x, e, MPFR_RNDN);
                    mpfr_clear(e);
                });
        }
    }
}

// Collects the times and prints "korvex", "mpfr" and their ratio per call.
class mpfr_table : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string name = run.benchmark_name();
            const auto slash = name.rfind('/');
            const std::string key = name.substr(0, slash), peer = name.substr(slash + 1);
            if (!times_.count(key)) order_.push_back(key);
            times_[key][peer] = run.GetAdjustedCPUTime();  // the machine is shared: CPU time, not wall time
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void print_table() const {
        std::printf("\n%-32s %12s %12s %8s\n", "call (CPU time)", "korvex (us)", "mpfr (us)", "ratio");
        for (const std::string& key : order_) {
            const auto& t = times_.at(key);
            if (!t.count("korvex") || !t.count("mpfr")) continue;
            std::printf("%-32s %12.2f %12.2f %8.1f\n", key.c_str(), t.at("korvex"), t.at("mpfr"),
                        t.at("korvex") / t.at("mpfr"));
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::vector<std::string> order_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    register_all();
    mpfr_table reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_table();
    benchmark::Shutdown();
    return 0;
}
