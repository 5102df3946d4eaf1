// quillo-rated-check REPORT: checks the report of a rated simulator run (quillo-sim --online
// --accounts N --accounts-report REPORT) against the same matches rated offline by the reference
// Glicko-2 computation; prints what differs, and exits with 1 when anything does.
#include <fstream>
#include <iostream>

#include "rated_run_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: quillo-rated-check REPORT\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    const auto report = nlohmann::json::parse(in, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        std::cerr << argv[1] << " is not a report\n";
        return 2;
    }
    const auto check = AccountsTest::CheckRatedRun(report);
    for (const auto& m : check.mismatches) std::cout << m << "\n";
    std::cout << check.matches << " matches, " << check.players << " players: "
              << (check.mismatches.empty() ? "every rating is the reference's" : std::to_string(check.mismatches.size()) + " differ")
              << " (largest gap " << check.largestGap << ")\n";
    return check.mismatches.empty() ? 0 : 1;
}
