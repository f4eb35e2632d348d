// The key issuing program: a network is a pair of secret primes p and q; each
// member gets a key file holding an identifying text, the cube root modulo
// n = p*q of a number mixed from that text, and n itself.
#ifndef ENROL_H
#define ENROL_H

#include <korvex.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "owned_number.h"

namespace enrol {

// Put in front of every identifying text before mixing; whoever checks a key
// must use the very same text.
inline constexpr char id_prefix[] = "KORVEX-VEILCODER-NETWORK-KEY-V1:";
static_assert(sizeof id_prefix - 1 == 32);

// Of an identifying text only this many characters are used.
inline constexpr std::size_t id_text_limit = 36;

// The longest start number (the "25-digit" answer) taken, in digits. The primes
// come out at about twice the start number, and the key set-up forms their
// product and then twice (p-1)(q-1) plus 1, which must fit a number's 1600 bits
// with the two primes' words adding up to at most its 100 words: a start number
// below 10^240 gives primes below 2^799, one of 241 digits may not.
inline constexpr std::size_t max_start_digits = 240;

// Every number the program works with, made with the record once the library
// is set up. The record owns them: when it goes, the remainder theorem set up
// over its primes ends, and every number is wiped and released.
struct key_numbers {
    key_numbers();
    ~key_numbers();
    key_numbers(const key_numbers&) = delete;
    key_numbers& operator=(const key_numbers&) = delete;

    korvex::bignum net_primes[2];  // p and q, also the moduli of the remainder theorem
    korvex::bignum half_exps[2];   // the private exponent modulo p-1 and q-1
    korvex::bignum half_keys[2];   // a member key modulo p and modulo q
    korvex::bignum user_num;       // the typed start number, then an identifying text
    korvex::bignum id_value;       // the mixed identifying text
    korvex::bignum net_modulus;    // n = p*q
    korvex::bignum net_exponent;   // (p-1)(q-1), then the private exponent d
    korvex::bignum member_key;     // id_value^d mod n

private:
    std::vector<korvex_apps::owned_number> owned_;
};

// --- Key arithmetic ---------------------------------------------------------

// p = 2r + 1 with r prime, r near a random number of `digits` decimal digits
// plus u; flag 0 makes p 11 modulo 24, flag 1 makes it 23 modulo 24.
void netprime(korvex::bignum p, korvex::bignum u, std::int16_t digits, int flag);

// h = the identifying text mixed with n: the prefixed text XORed into the bytes
// of n (least significant first), read back as a number and squared modulo n.
void idmix(const std::string& text, korvex::bignum n, korvex::bignum h);

// From p and q: the modulus, the private exponent and its halves, and the
// remainder theorem set up over p and q.
void set_up_keys(key_numbers& k);

// user_num = the text as a number, member_key = the member key for it.
void make_member_key(key_numbers& k, const std::string& text);

// True if p and q can carry a network: distinct odd primes, both 2 modulo 3.
bool suitable_primes(korvex::bignum p, korvex::bignum q);

// --- Console ----------------------------------------------------------------

// Reads one line of the stream without its line end (LF or CR LF); false at
// the end of the stream when nothing more was read.
bool read_line(std::FILE* stream, std::string& line);
// The same for standard input, after showing whatever prompt is pending.
bool read_line(std::string& line);

// Tells the user that the input ended and what that leaves undone.
void input_ended(const char* consequence);

// --- Files ------------------------------------------------------------------

// Opens /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that no
// file the program opens later can take the place of the console; false if
// that cannot be done.
bool open_standard_descriptors();

// True if the name can be used as (part of) a file name.
bool usable_file_name(const std::string& name);
// The name as it can be shown: control characters appear as '?'.
std::string printable(const std::string& name);

// Opens a file for writing, empty, that only its owner can read and write.
// With must_be_new an existing file is left alone and the open fails; an
// existing file that is a symbolic link, or that has other hard links, is
// refused untouched. nullptr and errno on failure.
std::FILE* create_private(const std::string& path, bool must_be_new);
// Flushes and closes; false if anything written did not reach the file.
bool close_written(std::FILE* file);

// --- The steps of the program -----------------------------------------------

enum class network_source { loaded, created, failed };

// Reads the network from its file, or makes a new one when there is no file.
network_source open_network(const std::string& name, key_numbers& k);

enum class members_outcome {
    all_written,       // the names ended, every key file asked for was written
    some_not_written,  // the names ended, but some key file could not be written
    input_ended,       // the input ended in the middle of a member
};

// Writes key files until an empty file name or the end of the input.
members_outcome issue_member_keys(key_numbers& k);

}  // namespace enrol

#endif
