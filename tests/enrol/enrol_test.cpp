// The program end to end: answers piped in, files checked with GMP.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "harness.h"
#include "key_check.h"

using namespace enrol_test;

namespace {

// Answers to the two new-network prompts: 9 digits for the first, 25 for the second.
const std::string seed_answer = "123456789\n";
const std::string start_answer = "1234567890123456789012345\n";
const std::string alice_text = "Alice Example, Accounts";
// Longer than any buffer: only its first 36 characters count.
const std::string bob_line = "Bob Example, Research and Development" + std::string(5000, '#');
// Only the first 36 characters of the line reach the key file.
const std::string bob_text = bob_line.substr(0, 36);

const std::string usage_text =
    "Incorrect Usage\n"
    "enrol <name>\n"
    "where <name> is the name of the Network which is to be created or added to.\n";
// The piped answers do not appear in the output, so each prompt runs straight into the next; the
// text ends at the save question.
const std::string creating_text =
    "Creating a new Network - net\n"
    "Enter 9  digit random number = "
    "Enter 25 digit random number = "
    "generating key - please wait\n"
    "\n"
    "If the Network file is saved new  members can be added to the\n"
    "group at a later stage. However if the net.IDS file created\n"
    "were to fall into the wrong hands the security of the Network\n"
    "would be compromised!\n\n"
    "Save secret Network file (Y or N)? ";
const std::string adding_text = "Adding new member(s) to existing Network - net\n";
const std::string members_text = "\nCreate key files for new users - press return on its own when finished\n";
const std::string name_prompt = "\nFilename (.KST extension understood): ";
const std::string text_prompt =
    "Input identifying text - one line only < 36 chars \n"
    "                                    <\n";
const std::string closing_text =
    "\nEach .KST  file  should now be distributed to a member of the\n"
    "secure Network, each of whom should then rename their file to\n"
    "VEILCODE.KST, for use with the main VEILCODER program.\n";

// Both numbers, Y to save the network, two members each given as a file name and then a text, and
// an empty name to finish.
const std::string new_network_input =
    seed_answer + start_answer + "Y\n" + "alice\n" + alice_text + "\n" + "bob\n" + bob_line + "\n" + "\n";

// mpz_probab_prime_p returns 1 for a probable prime and 2 for a certain one, so any positive
// result counts.
bool is_prime(const mpz_class& x) { return mpz_probab_prime_p(x.get_mpz_t(), 30) > 0; }

TEST(NewNetwork, HasSafePrimesInTheirClassesAndKeysThatVerify) {
    temp_dir folder;
    // run_enrol runs the program in the folder with these arguments and this piped input, and
    // gives back its status and output.
    const auto run = run_enrol(folder.path(), {"net"}, new_network_input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, creating_text + members_text + name_prompt + text_prompt + name_prompt + text_prompt +
                              name_prompt + closing_text);

    // The network file holds exactly two lines, p and q written in base 60.
    const auto network = read_lines(folder / "net.IDS");
    ASSERT_EQ(network.size(), 2u);
    const mpz_class p = from_base60(network[0]), q = from_base60(network[1]);
    EXPECT_EQ(mpz_class(p % 24), 11);
    EXPECT_EQ(mpz_class(q % 24), 23);
    // p = 2r + 1 with r just above a random start of 75 (for q 80) decimal digits.
    for (const auto& [prime, digits] : {std::pair{p, 75ul}, std::pair{q, 80ul}}) {
        // (prime - 1) / 2 must be prime as well, and its decimal digit count is checked exactly.
        const mpz_class r = (prime - 1) / 2;
        EXPECT_TRUE(is_prime(prime)) << prime;
        EXPECT_TRUE(is_prime(r)) << prime;
        EXPECT_EQ(r.get_str().size(), digits) << prime;
    }

    const auto alice = read_lines(folder / "alice.kst");
    const auto bob = read_lines(folder / "bob.kst");
    // A key file has three lines: the identifying text, a middle line left to key_verifies, and
    // the modulus p * q in base 60.
    ASSERT_EQ(alice.size(), 3u);
    ASSERT_EQ(bob.size(), 3u);
    EXPECT_EQ(alice[0], alice_text);
    EXPECT_EQ(bob[0], bob_text);
    EXPECT_EQ(from_base60(alice[2]), p * q);
    EXPECT_TRUE(key_verifies(alice));
    EXPECT_TRUE(key_verifies(bob));
    // The network file and both key files are readable and writable by their owner alone.
    for (const char* name : {"net.IDS", "alice.kst", "bob.kst"}) EXPECT_EQ(file_mode(folder / name), 0600u) << name;
}

// The same answers give the same key file byte for byte; answering no rather than Y leaves no
// network file, but keys are still issued.
TEST(NewNetwork, SameAnswersMakeTheSameNetworkAndNoSavesNothing) {
    temp_dir first, second;
    const std::string members = "alice\n" + alice_text + "\n\n";
    EXPECT_EQ(run_enrol(first.path(), {"net"}, seed_answer + start_answer + "Y\n" + members).status, 0);
    EXPECT_EQ(run_enrol(second.path(), {"net"}, seed_answer + start_answer + "no\n" + members).status, 0);
    EXPECT_TRUE(file_exists(first / "net.IDS"));
    EXPECT_FALSE(file_exists(second / "net.IDS"));
    EXPECT_EQ(read_file(second / "alice.kst"), read_file(first / "alice.kst"));
}

TEST(NewNetwork, ClosedStandardOutputNeverReachesTheFiles) {
    // The files opened would otherwise take the free descriptor 1 and get the prompts.
    temp_dir folder;
    const auto run = run_enrol(folder.path(), {"net"}, seed_answer + start_answer + "Y\nk\nKay\n\n",
                               {.closed_descriptors = {STDOUT_FILENO}});
    EXPECT_EQ(run.status, 0);
    // With descriptor 1 closed nothing is shown, yet both files hold only their own lines and
    // still verify.
    EXPECT_EQ(run.output, "");
    const auto key = read_lines(folder / "k.kst");
    ASSERT_EQ(key.size(), 3u);
    EXPECT_EQ(key[0], "Kay");
    EXPECT_TRUE(key_verifies(key));
    const auto network = read_lines(folder / "net.IDS");
    ASSERT_EQ(network.size(), 2u);
    EXPECT_EQ(from_base60(key[2]), from_base60(network[0]) * from_base60(network[1]));
}

TEST(NewNetwork, ThatCannotBeSavedIssuesNoKeys) {
    temp_dir folder;
    // A 50-byte file size limit makes writing net.IDS fail: the run ends with status 1 before any
    // member is asked for, and no network file is left behind.
    const auto run =
        run_enrol(folder.path(), {"net"}, seed_answer + start_answer + "Y\nalice\nAlice\n\n", {.file_size_limit = 50});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, creating_text + "Cannot write Network file net.IDS: File too large\n" +
                              "The Network was not saved - no keys were issued\n");
    EXPECT_FALSE(file_exists(folder / "net.IDS"));
    EXPECT_FALSE(file_exists(folder / "alice.kst"));
}

// A network saved earlier: p (11 modulo 24) and q (23 modulo 24), safe primes.
const std::string saved_p = "7o24dNemDoFpWY3KmEZV7ZNGCfuwVurT13qIOCmtdN";
const std::string saved_q = "1qwKGH2tKQ0ZAABAwhnquKdpBuUd0FDoLnqKB960ElHx";

// Writes a network file before each test, so the program takes the path that adds members to it.
class SavedNetwork : public ::testing::Test {
protected:
    void SetUp() override { write_file(folder / "net.IDS", saved_p + "\n" + saved_q + "\n"); }
    run_result run(const std::string& input, long file_size_limit = -1) {
        return run_enrol(folder.path(), {"net"}, input, {.file_size_limit = file_size_limit});
    }
    temp_dir folder;
};

TEST_F(SavedNetwork, GetsNewMembers) {
    // carol.kst already exists and is readable by all; the run replaces it with a new key and
    // brings its mode to 0600.
    write_file(folder / "carol.kst", "old key\n");
    chmod((folder / "carol.kst").c_str(), 0644);
    const auto result = run("alice\n" + alice_text + "\ncarol\nCarol\n\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, adding_text + members_text + name_prompt + text_prompt + name_prompt + text_prompt +
                                 name_prompt + closing_text);
    for (const char* name : {"alice.kst", "carol.kst"}) {
        const auto key = read_lines(folder / name);
        EXPECT_TRUE(key_verifies(key)) << name;
        EXPECT_EQ(from_base60(key.at(2)), from_base60(saved_p) * from_base60(saved_q)) << name;
        EXPECT_EQ(file_mode(folder / name), 0600u) << name;  // also the key file that was readable before
    }
    EXPECT_EQ(read_lines(folder / "carol.kst").at(0), "Carol");
}

// Files and answers typed on systems that end lines in CR LF read as the same lines.
TEST_F(SavedNetwork, WithCrLfLinesGetsTheSameKeys) {
    ASSERT_EQ(run("alice\nAlice\n\n").status, 0);
    const std::string lf_key = read_file(folder / "alice.kst");
    // The same primes with CR LF line ends; the earlier key is removed so that the next run has to
    // write it again.
    write_file(folder / "net.IDS", saved_p + "\r\n" + saved_q + "\r\n");
    std::remove((folder / "alice.kst").c_str());
    const auto result = run("alice\r\nAlice\r\n\r\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, adding_text + members_text + name_prompt + text_prompt + name_prompt + closing_text);
    EXPECT_EQ(read_file(folder / "alice.kst"), lf_key);  // written with plain LF, from the text without its CR
}

TEST_F(SavedNetwork, EmptyFirstNameEndsWithTheClosingText) {
    // An empty first name issues no key and goes straight to the closing text.
    const auto result = run("\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, adding_text + members_text + name_prompt + closing_text);
}

// A key file that was not written makes the run fail, though the others are
// kept and the closing text is shown for them.
TEST_F(SavedNetwork, UnusableKeyFilesAreReportedAndTheNextMemberFollows) {
    write_file(folder / "target", "keep\n");
    // mallory.kst is a symbolic link and trent.kst a second hard link to target; both are refused,
    // and target keeps its content.
    symlink("target", (folder / "mallory.kst").c_str());
    // A second name for a file: rewriting it would change the file it shares.
    link((folder / "target").c_str(), (folder / "trent.kst").c_str());
    // A 300-character name is longer than the system allows for a single file name.
    const std::string long_name(300, 'x');
    // Each name that cannot be used brings the name prompt back without asking for a text; the
    // control character is shown as ?, and erin.kst is still written though the run ends with
    // status 1.
    const auto result = run("nodir/dave\n" + long_name + "\nbad\x01name\nmallory\ntrent\nerin\nErin\n\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, adding_text + members_text + name_prompt +
                                 "Cannot create key file nodir/dave.kst: No such file or directory\n" + name_prompt +
                                 "Cannot create key file " + long_name + ".kst: File name too long\n" + name_prompt +
                                 "Cannot use \"bad?name.kst\" as a file name\n" + name_prompt +
                                 "Cannot create key file mallory.kst: Too many levels of symbolic links\n" +
                                 name_prompt + "Cannot create key file trent.kst: Too many links\n" + name_prompt +
                                 text_prompt + name_prompt + closing_text);
    EXPECT_EQ(read_file(folder / "target"), "keep\n");
    EXPECT_TRUE(key_verifies(read_lines(folder / "erin.kst")));
}

TEST_F(SavedNetwork, KeyFileThatCannotBeWrittenIsReportedAndRemoved) {
    // A 100-byte limit lets frank.kst be created but not written in full: the text is asked for
    // first, then the failed file is removed.
    const auto result = run("frank\nFrank\n\n", 100);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.output, adding_text + members_text + name_prompt + text_prompt +
                                 "Cannot write key file frank.kst: File too large\n" + name_prompt + closing_text);
    EXPECT_FALSE(file_exists(folder / "frank.kst"));
}

TEST_F(SavedNetwork, EndOfInputEndsAtOnce) {
    // Input ends at the first name prompt, after a name with no text, or after a text with no line
    // end. A name left without text ends with status 1 and no closing text; a last text without a
    // line end still counts, and its key is written.
    const struct {
        const char* input;
        int status;
        std::string output;
        bool key_written;
    } cases[] = {
        {"", 0, name_prompt + "\nEnd of input - no more key files\n" + closing_text, false},
        {"grace\n", 1, name_prompt + text_prompt + "\nEnd of input - no key was written to grace.kst\n", false},
        {"grace\nGrace", 0,
         name_prompt + text_prompt + name_prompt + "\nEnd of input - no more key files\n" + closing_text, true},
    };
    for (const auto& c : cases) {
        // grace.kst is removed before each case, so its presence shows what that run alone wrote.
        std::remove((folder / "grace.kst").c_str());
        const auto result = run(c.input);
        EXPECT_EQ(result.status, c.status) << c.input;
        EXPECT_EQ(result.output, adding_text + members_text + c.output) << c.input;
        EXPECT_EQ(file_exists(folder / "grace.kst"), c.key_written) << c.input;
    }
}

TEST(Enrol, DamagedNetworkFileIsRefused) {
    const std::string damaged = "Network file net.IDS is damaged: it does not hold the two primes of a Network\n";
    // Refused network files: one prime, the same prime twice, words, two small values, and text
    // the library cannot read as base 60.
    const struct {
        std::string file;
        std::string output;
    } cases[] = {
        {saved_p + "\n", damaged},
        {saved_p + "\n" + saved_p + "\n", damaged},
        {"hello\nworld\n", damaged},
        {"2\nB\n", damaged},                       // 2 and 11: no key modulo 2 would verify
        {"#!\n", "\nKORVEX error from routine "},  // not base 60 at all: the library says so
    };
    for (const auto& c : cases) {
        temp_dir folder;
        write_file(folder / "net.IDS", c.file);
        const auto run = run_enrol(folder.path(), {"net"}, "alice\nAlice\n\n");
        EXPECT_EQ(run.status, 1) << c.file;
        // Only the start of the output is compared, since the library's report goes on past it; no
        // key file is written in any case.
        EXPECT_EQ(run.output.substr(0, c.output.size()), c.output) << c.file;
        EXPECT_FALSE(file_exists(folder / "alice.kst")) << c.file;
    }
}

TEST(Enrol, WrongCommandLinesEndWithFailure) {
    temp_dir folder;
    write_file(folder / "plain", "a file, not a folder\n");
    // Wrong argument counts get the usage text; an empty name, or one holding a newline shown as
    // ?, is refused.
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{}, usage_text},
        {{"one", "two"}, usage_text},
        {{""}, "Cannot use \"\" as a Network name\n"},
        {{"new\nline"}, "Cannot use \"new?line\" as a Network name\n"},
        // Only a missing file means a new network; this one may exist but cannot be read.
        {{"plain/net"}, "Cannot read Network file plain/net.IDS: Not a directory\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_enrol(folder.path(), c.args, "123\n456\nY\n");
        EXPECT_EQ(run.status, 1) << c.output;
        EXPECT_EQ(run.output, c.output);
    }
}

TEST(Enrol, HelpAndVersionAnswerAndStartNothing) {
    temp_dir folder;
    // --help prints the usage without its first line and ends with status 0; neither option is
    // taken as a network name, so no --help.IDS appears.
    const struct {
        const char* option;
        std::string output;
    } cases[] = {
        {"--help", usage_text.substr(std::string("Incorrect Usage\n").size())},
        {"--version", "enrol (KORVEX) " KORVEX_PROGRAM_VERSION "\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_enrol(folder.path(), {c.option}, "");
        EXPECT_EQ(run.status, 0) << c.option;
        EXPECT_EQ(run.output, c.output);
    }
    EXPECT_FALSE(file_exists(folder / "--help.IDS"));
}

TEST(Enrol, WrongAnswersAreAskedAgainUntilTheInputEnds) {
    const std::string seed_prompt = "Enter 9  digit random number = ";
    const std::string start_prompt = "Enter 25 digit random number = ";
    const std::string not_a_number = "Not a number - please type a whole number of up to 9 digits\n";
    const std::string not_whole = "Please type a whole number that is not negative\n";
    const std::string too_long = "Please type a number of at most 240 digits\n";
    const std::string ended = "\nEnd of input - no Network was created\n";
    // An empty line, letters, a trailing letter and a 10000-digit number are all refused as not a
    // number for the first prompt, while " -42 " is accepted; at the second prompt -5 and 1/3 are
    // refused as not whole, and more than 240 digits as too long.
    const struct {
        std::string input;
        std::string output;
    } cases[] = {
        {"", seed_prompt + ended},
        {"abc\n12x\n" + std::string(10000, '9') + "\n\n", seed_prompt + not_a_number + seed_prompt + not_a_number +
                                                              seed_prompt + not_a_number + seed_prompt + not_a_number +
                                                              seed_prompt + ended},
        {" -42 \n", seed_prompt + start_prompt + ended},
        {"42\n-5\n1/3\n", seed_prompt + start_prompt + not_whole + start_prompt + not_whole + start_prompt + ended},
        // Primes made from a longer number could be saved but carry no keys.
        {"42\n" + std::string(241, '9') + "\n" + std::string(100000, '1') + "\n",
         seed_prompt + start_prompt + too_long + start_prompt + too_long + start_prompt + ended},
    };
    // Every case runs out of input before a network is made, so each run fails with status 1 and
    // leaves no network file.
    for (const auto& c : cases) {
        temp_dir folder;
        const auto run = run_enrol(folder.path(), {"net"}, c.input);
        EXPECT_EQ(run.status, 1) << c.input.substr(0, 20);
        EXPECT_EQ(run.output, "Creating a new Network - net\n" + c.output) << c.input.substr(0, 20);
        EXPECT_FALSE(file_exists(folder / "net.IDS"));
    }
}

TEST(Enrol, StartNumberThatIsNotANumberIsALibraryError) {
    temp_dir folder;
    // 12AB is not caught by the prompt's own checks as the answers above are; the library reports
    // it instead, which ends the run with status 1.
    const auto run = run_enrol(folder.path(), {"net"}, "42\n12AB\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Input format error\n"), std::string::npos) << run.output;
}

}  // namespace
