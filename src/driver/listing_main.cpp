/*
 * Runs a listing from the command line: the options are read first, then each name is turned into
 * DOS text, listed and added to the result, until the names or the first error end the loop. The
 * console works on a terminal that shows nothing and answers Esc. Table text grows package by
 * package, while the JSON document is built once at the end from the listings gathered.
 */
#include "driver/listing_main.h"

#include "driver/listing_output.h"
#include "driver/package_listing.h"
#include "install/host_input.h"
#include "platform/cp437.h"
#include "screen/end_run_request.h"

namespace bldosrt {
namespace {

constexpr std::string_view kListOption = "--list";
constexpr std::string_view kJsonOption = "--json";

// The screen of a listing: never shown, and Esc to every question, so a fatal error ends at once
// with its message in the log.
class UnseenTerminal : public Terminal {
 public:
  void Show(const TextScreen&) override {}
  bool DrawsDuringWork() const override { return false; }
  int ReadKey() override { return dos_key::kEsc; }
  bool KeyWaiting() override { return false; }
  void Bell() override {}
  void Finish(const TextScreen&) override {}
};

// The message arrives in code page 437 and leaves as one UTF-8 line, with empty output and exit
// code 2.
ListingResult Failure(std::string_view message) {
  return ListingResult{{}, "bldosrt: " + Cp437ToUtf8(message) + "\n", 2};
}

}  // namespace

bool ListingRequested(const std::vector<std::string>& arguments) {
  return !arguments.empty() && (arguments[0] == kListOption || arguments[0] == kJsonOption);
}

ListingResult RunListing(const std::vector<std::string>& arguments) {
  bool list = false;
  bool json = false;
  std::size_t first_name = 0;
  // Options count only in front of the first name: in "--list A --json" the last word is taken as
  // a package name.
  for (; first_name < arguments.size(); ++first_name) {
    if (arguments[first_name] == kListOption) {
      list = true;
    } else if (arguments[first_name] == kJsonOption) {
      json = true;
    } else {
      break;
    }
  }
  if (!list) return Failure("--json goes with --list: bldosrt --list --json NAME...");
  if (first_name == arguments.size()) return Failure("--list needs a package name: bldosrt --list [--json] NAME...");

  UnseenTerminal terminal;
  Crt crt(terminal);
  Console console(crt);
  std::vector<PackageListing> listings;
  ListingResult result;
  for (std::size_t i = first_name; i < arguments.size(); ++i) {
    std::string name;
    try {
      name = DosTextOrFatal(console, arguments[i]);
    } catch (const EndRunRequest&) {
      // The argument itself cannot be named: the message is the run's, and nothing was read.
      result = Failure(FatalMessage(console));
      break;
    }
    listings.push_back(ListPackage(console, name));
    if (!json && listings.back().size) result.output += (i > first_name ? "\n" : "") + ListingTable(listings.back());
    if (listings.back().error) {
      // Only the error line is taken from Failure, so the output gathered so far stays.
      result.errors = Failure(*listings.back().error).errors;
      result.exit_code = 2;
      break;
    }
  }
  // This also runs after a break, so the document includes a package that ended in an error.
  if (json) result.output = ListingJson(listings);
  return result;
}

}  // namespace bldosrt
