// The fake tax authority as a program of its own, for walking the program's
// tax submission by hand: it listens on 127.0.0.1 over TLS with a test CA,
// registers a taxpayer key it makes (or one given), prints what the
// program's settings need, and takes commands on its input to hold requests,
// let them in, choose the answers, fail a request before or after it is
// handled, refuse connections and lose a packet. Invoices may also wait in the
// authority's queue until accepted or rejected by hand, under the authority's
// rules for mains, corrections and cancellations when those are on; what it
// holds then is shown a main a line.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "FakeTaxAuthority.h"
#include "TestPki.h"

namespace {

using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

const char* const kUsage =
    "usage: taxlib_fake_authority [--dir DIR] [--port PORT] [--fiscal-id ID] [--key PRIVATE_KEY_PEM]\n";

// Printed at the start and again for a line that main does not understand. A new command needs its
// text here and a branch in main's chain; a new path word also needs a line in PathOf.
const char* const kHelp =
    "commands:\n"
    "  hold enqueue|uid|ref|token|info   requests to that path wait (one path at a time)\n"
    "  release                           the waiting requests go on; later ones wait again\n"
    "  stop                              the waiting requests go on; nothing waits any more\n"
    "  answer STATUS [CODE MESSAGE...]   how invoices let in from now on are answered (deciding at once)\n"
    "  fail enqueue|uid|ref|token|info [STATUS]   the next request there gets an html error page (500)\n"
    "                                    in place of being handled (an invoice is not queued)\n"
    "  fail-after enqueue|uid|ref|token|info [STATUS]   the next request there is handled (an invoice\n"
    "                                    is queued), then answered with an html error page (502)\n"
    "  cut enqueue|uid|ref|token|info    the next request there is handled, then its answer is cut off\n"
    "  late enqueue|uid|ref|token|info MS   the next request there is handled, then answered MS ms later\n"
    "  lose                              the next invoice is answered as queued, but never held:\n"
    "                                    inquiries about it say NOT_FOUND\n"
    "  refuse [enqueue|uid|ref|token|info] [handshake]   connections are refused (nothing listens),\n"
    "                                    or with handshake dropped before TLS is set up; with a path,\n"
    "                                    once the next request there has been answered\n"
    "  open                              listens again on the same port after refuse\n"
    "  queue [NOT_FOUND|PENDING|IN_PROGRESS]   invoices let in from now on wait in the queue,\n"
    "                                    inquiries about them answering so (NOT_FOUND if not given)\n"
    "  decide-now                        invoices let in from now on are decided at once (as answer says)\n"
    "  accept [UID|REF|all|oldest]       accepts queued invoices (the oldest if not given); the rules,\n"
    "                                    when on, may still refuse them\n"
    "  reject [UID|REF|all|oldest [CODE MESSAGE...]]   rejects queued invoices with that error\n"
    "  rules on|off                      the authority refuses a tax id it accepted before, and a\n"
    "                                    correction or cancellation of a main it does not hold\n"
    "  queued                            the invoices waiting in the queue\n"
    "  holdings                          the mains the authority holds as they stand, one a line\n"
    "  packets                           every invoice let in, with what became of it\n"
    "  log                               the requests so far\n"
    "  clear                             forgets the requests so far\n"
    "  quit\n";

// Turns the short word of a command into the request path. An unknown word gives an empty string,
// which main's conditions test to turn a command away. "fiscal" is taken too, besides the words
// the help lists.
std::string PathOf(const std::string& word) {
  if (word == "enqueue") return FakeTaxAuthority::kEnqueue;
  if (word == "uid") return FakeTaxAuthority::kByUid;
  if (word == "ref") return FakeTaxAuthority::kByRef;
  if (word == "token") return FakeTaxAuthority::kToken;
  if (word == "info") return FakeTaxAuthority::kServerInfo;
  if (word == "fiscal") return FakeTaxAuthority::kFiscal;
  return {};
}

// Prints one packet on one line. The tax id it names and its errors appear only when it has them;
// dump() without an indent keeps the JSON on the same line.
void PrintPacket(const taxtest::PacketRecord& p) {
  std::cout << taxtest::StateName(p.state) << " " << p.status << " subject " << p.subject << " uid " << p.uid
            << " tax id " << p.taxid << " ref " << p.referenceNumber;
  if (!p.irtaxid.empty()) std::cout << " names " << p.irtaxid;
  if (!p.errors.empty()) std::cout << " " << p.errors.dump();
  std::cout << "\n";
}

// Decides the queued invoices `which` names, and shows what became of them.
void DecideByHand(FakeTaxAuthority& fake, const std::string& which, const std::string& status,
                  const ordered_json& errors) {
  // Holds reference numbers whichever way the packets were picked, so the loop at the end can
  // match on that one field even when the user typed a uid.
  std::vector<std::string> decided;
  if (which.empty() || which == "oldest") {
    const std::string ref = fake.DecideOldest(status, errors);
    if (!ref.empty()) decided.push_back(ref);
  } else if (which == "all") {
    decided = fake.DecideAll(status, errors);
  } else {
    // The list of one name reuses the call that takes several; a name that matches nothing queued
    // leaves the result empty.
    decided = fake.DecideInOrder({which}, status, errors);
  }
  if (decided.empty()) std::cout << "nothing queued is named so\n";
  // The packets are read again after the decision, so what is shown is the outcome and not the
  // wish: an accept that the rules turned down prints as refused. They come in the order Enqueued
  // gives them.
  for (const auto& p : fake.Enqueued())
    if (std::find(decided.begin(), decided.end(), p.referenceNumber) != decided.end()) PrintPacket(p);
}

}  // namespace

// Sets up the folder, the key and the authority in that order, then obeys commands until quit or
// the end of the input. Returns 2 for bad arguments, 1 when openssl cannot read the given key and
// 0 after a normal end.
int main(int argc, char** argv) {
  std::string dir = "fake-tax-authority", fiscalId = "A11216", keyFile;
  // Without --port, Start is handed 0; the address to use is the one printed from baseUrl once it
  // has started.
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Guards the argv[++i] below. An option that comes last without its value, such as a closing
    // "--port", matches no branch and ends in the usage text.
    const bool more = i + 1 < argc;
    if (a == "--dir" && more) dir = argv[++i];
    else if (a == "--port" && more) port = std::atoi(argv[++i]);
    else if (a == "--fiscal-id" && more) fiscalId = argv[++i];
    else if (a == "--key" && more) keyFile = argv[++i];
    else {
      std::cerr << kUsage;
      return 2;
    }
  }
  // The folder has to exist before canonical is called, which fails on a missing path. The
  // absolute form lets the paths built on it and printed below work from another working
  // directory.
  std::filesystem::create_directories(dir);
  dir = std::filesystem::canonical(dir).string();

  // the taxpayer's key: the one given, else a new one the program is to load
  taxtest::RsaKeyPair keys;
  if (keyFile.empty()) {
    // Each run without --key makes a new pair, so a private key the program loaded from an earlier
    // run no longer matches the public one registered here.
    keys = taxtest::MakeRsaKeyPair();
    keyFile = dir + "/PrivateKey.txt";
    taxtest::WriteFile(keyFile, keys.privatePem);
  } else {
    // publicPem stays empty for a given key, and that is what sends the code below to openssl.
    keys.privatePem = taxtest::ReadFile(keyFile);
  }
  FakeTaxAuthority fake(dir);
  if (!keys.publicPem.empty()) {
    fake.RegisterTaxpayer(fiscalId, keys.publicPem);
  } else {
    // the public half of a given key, through the openssl tool
    const std::string pub = dir + "/PublicKey.pem";
    // The arguments go as a list without a shell, so a key path with spaces stays one argument. A
    // failure ends the program before anything listens.
    if (taxtest::RunProgram({"openssl", "pkey", "-in", keyFile, "-pubout", "-out", pub}) != 0) {
      std::cerr << "cannot read the private key " << keyFile << "\n";
      return 1;
    }
    fake.RegisterTaxpayer(fiscalId, taxtest::ReadFile(pub));
  }
  // Starts only after the taxpayer is registered, so the first request already finds its key.
  fake.Start(port);

  std::cout << "fake tax authority on " << fake.baseUrl() << "\n"
            << "settings file of the program (build/src/app/SQLDATA/TolvaneSetting.ini):\n"
            << "  [Moavdian]\n  ApiAddress=" << fake.baseUrl() << "\n  CAFile=" << fake.caFile() << "\n"
            << "tax settings of the company: fiscal id (Yekta) " << fiscalId << ", private key from the file "
            << keyFile << "\n"
            << kHelp << std::flush;

  std::string line;
  // The comma operator writes the prompt before each read, while getline alone decides whether the
  // loop goes on. The end of the input therefore leaves the loop just as quit does.
  while (std::cout << "> " << std::flush, std::getline(std::cin, line)) {
    std::istringstream in(line);
    // Both are new for each line, so a word from an earlier command cannot leak into one whose
    // argument was left out; accept and reject depend on this.
    std::string cmd, word;
    in >> cmd;
    if (cmd.empty()) continue;
    if (cmd == "quit") break;
    // The argument is read inside the condition, and only once the command's name has matched, so
    // the branches that fail before this leave the stream alone. A missing or unknown path makes
    // the condition false, and the line falls through to the help at the end.
    if (cmd == "hold" && in >> word && !PathOf(word).empty()) {
      fake.Hold(PathOf(word));
      std::cout << "holding " << PathOf(word) << "\n";
    } else if (cmd == "release") {
      fake.Release();
      std::cout << "released; " << fake.Waiting() << " waiting\n";
    } else if (cmd == "stop") {
      fake.StopHolding();
      std::cout << "holding nothing\n";
    } else if (cmd == "answer" && in >> word) {
      ordered_json errors = ordered_json::array();
      std::string code, message;
      if (in >> code) {
        // getline keeps the space that follows the code, and substr(1) below drops it: "answer
        // FAILED E12 bad buyer" gives the code E12 and the message "bad buyer". The test for an
        // empty message is needed because substr(1) throws on an empty string.
        std::getline(in, message);
        errors.push_back({{"code", code}, {"message", message.empty() ? message : message.substr(1)}});
      }
      fake.SetInquiryAnswer(word, errors);
      std::cout << "invoices let in from now on: " << word << "\n";
    } else if ((cmd == "fail" || cmd == "fail-after") && in >> word && !PathOf(word).empty()) {
      const bool after = cmd == "fail-after";
      // When nothing follows the path, the read fails without touching status and the default
      // stands: "fail-after uid" answers 502, while "fail uid 503" answers 503.
      int status = after ? 502 : 500;
      in >> status;
      const std::string page = "<!DOCTYPE html><html><head><title>" + std::to_string(status) +
                               " Server Error</title></head><body><h1>Server Error</h1></body></html>";
      if (after) fake.HandleThenFail(PathOf(word), status, page);
      else fake.FailNext(PathOf(word), status, page);
      std::cout << "the next request to " << PathOf(word) << (after ? " is handled, then answered " : " fails with ")
                << status << "\n";
    } else if (cmd == "cut" && in >> word && !PathOf(word).empty()) {
      fake.HandleThenCut(PathOf(word));
      std::cout << "the next answer to " << PathOf(word) << " is cut off\n";
    } else if (cmd == "late" && in >> word && !PathOf(word).empty()) {
      // Stands when no number is given, so a plain "late uid" delays the answer by 20 seconds.
      int ms = 20000;
      in >> ms;
      fake.HandleThenDelay(PathOf(word), ms);
      std::cout << "the next answer to " << PathOf(word) << " comes " << ms << " ms late\n";
    } else if (cmd == "lose") {
      fake.LoseNextPacket();
      std::cout << "the next invoice is lost after it is answered\n";
    } else if (cmd == "refuse") {
      std::string after;
      auto how = FakeTaxAuthority::Refusal::ClosedPort;
      // The words may come in either order: "refuse handshake token" and "refuse token handshake"
      // both drop handshakes once the next token request has been answered. With no path, after
      // stays empty and the refusal begins at once.
      while (in >> word) {
        if (word == "handshake") how = FakeTaxAuthority::Refusal::DroppedHandshake;
        else after = PathOf(word);
      }
      fake.RefuseConnections(how, after);
      std::cout << (how == FakeTaxAuthority::Refusal::ClosedPort ? "connections refused" : "handshakes dropped")
                << (after.empty() ? std::string(" from now on") : " once " + after + " has been answered")
                << "; open listens again\n";
    } else if (cmd == "open") {
      fake.Reopen();
      std::cout << "listening again on " << fake.baseUrl() << "\n";
    } else if (cmd == "queue") {
      // Kept when the line ends here, since a read that finds no word leaves the string as it was.
      std::string answer = "NOT_FOUND";
      in >> answer;
      if (answer != "NOT_FOUND" && answer != "PENDING" && answer != "IN_PROGRESS") {
        std::cout << "a queued invoice answers NOT_FOUND, PENDING or IN_PROGRESS\n";
        // Goes back to the prompt before QueueInvoices is called, so a mistyped answer leaves the
        // present way of deciding in force.
        continue;
      }
      fake.QueueInvoices(answer);
      std::cout << "invoices let in from now on wait in the queue, answering " << answer << "\n";
    } else if (cmd == "decide-now") {
      fake.DecideAtOnce();
      std::cout << "invoices let in from now on are decided at once\n";
    } else if (cmd == "accept") {
      in >> word;
      // With nothing typed after accept, word is empty, which DecideByHand takes as the oldest.
      DecideByHand(fake, word, "SUCCESS", ordered_json::array());
    } else if (cmd == "reject") {
      in >> word;
      std::string code, message;
      // The first word after reject is taken as the name of the packets, so a code can only follow
      // one: "reject oldest E12 bad buyer". A bare "reject all" reads no code and gets the two
      // defaults below.
      if (in >> code) std::getline(in, message);
      if (code.empty()) code = "REJECTED";
      // Unlike in answer, a code without a message gets a stock text here instead of an empty one.
      message = message.empty() ? "rejected by hand" : message.substr(1);
      // The extra pair of braces makes an array holding one error object, the same shape that
      // answer builds with push_back.
      DecideByHand(fake, word, "FAILED", ordered_json::array({{{"code", code}, {"message", message}}}));
    } else if (cmd == "rules" && in >> word && (word == "on" || word == "off")) {
      fake.EnforceRules(word == "on");
      std::cout << "the authority's rules are " << word << "\n";
    } else if (cmd == "queued") {
      for (const auto& p : fake.Queued()) PrintPacket(p);
    } else if (cmd == "holdings") {
      // The text ends its own lines, so no newline is added, and nothing is printed when no main
      // is held.
      std::cout << fake.HoldingsText();
    } else if (cmd == "packets") {
      for (const auto& p : fake.Enqueued()) PrintPacket(p);
    } else if (cmd == "log") {
      for (const auto& r : fake.Log()) {
        std::cout << r.replyStatus << " " << r.path;
        // Only requests recorded with a uid have these details to show.
        if (!r.uid.empty()) std::cout << " uid " << r.uid << " tax id " << r.taxid << " ref " << r.referenceNumber;
        // The newline comes before each problem, so the one after the loop closes the entry
        // whether it has several problems or none.
        for (const auto& p : r.problems) std::cout << "\n    " << p;
        std::cout << "\n";
      }
    } else if (cmd == "clear") {
      fake.ClearLog();
    } else {
      // Reached by unknown commands and by known ones whose required argument is missing or not
      // accepted.
      std::cout << kHelp;
    }
  }
  // Both ways out of the loop, quit and the end of the input, pass through here.
  fake.Stop();
  return 0;
}
