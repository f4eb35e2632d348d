// enrol <name>: creates the network <name> (or adds to it) and writes a key
// file for each new member.
#include "enrol.h"
#include "standard_options.h"

namespace {

void print_form() {
    std::printf("enrol <name>\n");
    std::printf("where <name> is the name of the Network which is to be created or added to.\n");
}

void print_usage() {
    std::printf("Incorrect Usage\n");
    print_form();
}

void print_closing_note() {
    std::printf("\nEach .KST  file  should now be distributed to a member of the\n");
    std::printf("secure Network, each of whom should then rename their file to\n");
    std::printf("VEILCODE.KST, for use with the main VEILCODER program.\n");
}

// Status 0 only when every key file asked for was written; the ones that were
// are kept, and the closing note is for them.
int run(const std::string& name, enrol::key_numbers& k) {
    if (enrol::open_network(name, k) == enrol::network_source::failed) return 1;
    enrol::set_up_keys(k);
    const enrol::members_outcome outcome = enrol::issue_member_keys(k);
    if (outcome == enrol::members_outcome::input_ended) return 1;
    print_closing_note();
    return outcome == enrol::members_outcome::all_written ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any file is opened: a closed console descriptor would otherwise
    // be reused for a file, and the prompts would be written into it.
    if (!enrol::open_standard_descriptors()) return 1;
    if (korvex_apps::answered_standard_option(argc, argv, "enrol", print_form)) return 0;
    if (argc != 2) {
        print_usage();
        return 1;
    }
    const std::string name = argv[1];
    if (!enrol::usable_file_name(name)) {
        std::printf("Cannot use \"%s\" as a Network name\n", enrol::printable(name).c_str());
        return 1;
    }
    korvex::korsys(200, 256);
    korvex::gprime(15000);
    enrol::key_numbers k;
    korvex::lib.text_base = 60;
    return run(name, k);
}
