// The fake authority's queue and decisions, its rules for mains, corrections,
// cancellations and returns of sale, and the views of what it holds.
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include "FakeTaxAuthority.h"

namespace taxtest {

namespace {

// Stands for "no such packet or main" in the index searches below; it is the largest size_t, so no
// real index can equal it.
constexpr size_t kNone = static_cast<size_t>(-1);

// The header's ins, a number or a numeric text; a main when it has none.
int SubjectOf(const ordered_json& invoice) {
  if (!invoice.contains("header") || !invoice["header"].is_object()) return 1;
  const ordered_json& ins = invoice["header"].value("ins", ordered_json());
  if (ins.is_number_integer()) return ins.get<int>();
  if (ins.is_string()) {
    const std::string text = ins.get<std::string>();
    // The length limit keeps std::stoi in range: "002" gives 2, while "0002" has four characters
    // and falls through to 1.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() < 4)
      return std::stoi(text);
  }
  return 1;
}

std::string ReferenceOf(const ordered_json& invoice) {
  if (!invoice.contains("header") || !invoice["header"].is_object()) return {};
  const ordered_json& irtaxid = invoice["header"].value("irtaxid", ordered_json());
  return irtaxid.is_string() ? irtaxid.get<std::string>() : std::string();
}

// Subjects 2 (correction), 3 (cancellation) and 4 (return) act on an earlier main; every other
// number, 0 or 7 included, is handled as a main.
bool Refers(int subject) { return subject >= 2 && subject <= 4; }

// What the accepted packets add up to, replayed in the order they were accepted.
struct Standing {
  std::vector<Holding> mains;  // every accepted main, cancelled ones too
  // Runs parallel to mains, index for index. A cancelled main keeps its slot, so a later packet
  // naming it can be told it is cancelled and not that it is unknown.
  std::vector<bool> cancelled;
  std::set<std::string> taxids;  // of every accepted packet

  // Looks among mains only, so a packet that names a correction's own tax id as its reference
  // finds nothing.
  size_t Find(const std::string& taxid) const {
    for (size_t i = 0; i < mains.size(); ++i)
      if (mains[i].taxid == taxid) return i;
    return kNone;
  }

  // With the rules off a packet they would refuse changes nothing held.
  void Accept(const PacketRecord& p) {
    // Recorded before anything else, so the tax id of a correction, cancellation or return also
    // counts as used.
    taxids.insert(p.taxid);
    if (!Refers(p.subject)) {
      // With the rules off, a second main with the same tax id can be accepted; the first one
      // stays what is held.
      if (Find(p.taxid) == kNone) {
        mains.push_back({p.taxid, p.invoice, {}, {}});
        cancelled.push_back(false);
      }
      return;
    }
    const size_t m = Find(p.irtaxid);
    if (m == kNone || cancelled[m]) return;
    if (p.subject == 2) {
      // A correction replaces the held invoice whole, but the main keeps its original tax id, so
      // later packets must still refer to that one.
      mains[m].invoice = p.invoice;
      mains[m].corrections.push_back(p.taxid);
    } else if (p.subject == 3) {
      cancelled[m] = true;
    } else {
      // A return is kept beside the invoice and leaves the held amounts as they were.
      mains[m].returns.push_back(p.invoice);
    }
  }

  // The error list the rules refuse p with; empty when they let it in.
  ordered_json Refusal(const PacketRecord& p) const {
    auto error = [](const char* code, const char* message) {
      return ordered_json::array({{{"code", code}, {"message", message}}});
    };
    // Tested before the reference, so sending an accepted correction again is reported as a
    // duplicate even if its main has been cancelled since.
    if (taxids.count(p.taxid))
      return error(FakeTaxAuthority::kDuplicateCode, "شماره منحصر به فرد مالیاتی این صورتحساب پیش از این ثبت شده است");
    if (!Refers(p.subject)) return ordered_json::array();
    const size_t m = Find(p.irtaxid);
    if (m == kNone) return error(FakeTaxAuthority::kNoReferenceCode, "صورتحساب مرجع یافت نشد");
    if (cancelled[m]) return error(FakeTaxAuthority::kCancelledCode, "صورتحساب مرجع ابطال شده است");
    return ordered_json::array();
  }
};

// Rebuilds the standing from nothing on every call, so there is no second copy to keep in step.
// The order of acceptance decides the result: if corrections A and B arrive in that order but B is
// accepted first, A's invoice is the one held at the end.
Standing Replay(const std::vector<PacketRecord>& packets, const std::vector<size_t>& acceptedOrder) {
  Standing standing;
  for (size_t i : acceptedOrder) standing.Accept(packets[i]);
  return standing;
}

void CheckDecision(const std::string& status) {
  if (status != "SUCCESS" && status != "FAILED")
    throw std::invalid_argument("a decision is SUCCESS or FAILED, not " + status);
}

// Values appear as JSON, so a string keeps its quotes and a key that is present but null gives
// "null", while a missing key gives "-".
std::string Field(const ordered_json& object, const char* key) {
  return object.is_object() && object.contains(key) ? object[key].dump() : "-";
}

// What an invoice says, without what makes it a packet of its own: its tax
// id, number, dates, subject and the tax id it refers to.
ordered_json Content(const ordered_json& invoice) {
  ordered_json c = invoice;
  if (c.contains("header") && c["header"].is_object())
    for (const char* key : {"taxid", "inno", "indatim", "indati2m", "ins", "irtaxid"}) c["header"].erase(key);
  return c;
}

// What an invoice comes to: the header's totals and every number of its goods
// rows (not the names and codes, nor the buyer).
ordered_json Amounts(const ordered_json& invoice) {
  // A missing header total is stored as null, so leaving a total out and sending it as null
  // compare equal.
  ordered_json out = {{"header", ordered_json::object()}, {"body", ordered_json::array()}};
  const ordered_json header = invoice.value("header", ordered_json::object());
  for (const char* key : {"tprdis", "tdis", "tadis", "tvam", "todam", "tbill", "tonw", "torv", "tocv", "cap", "insp",
                          "tvop"})
    out["header"][key] = header.value(key, ordered_json());
  for (const auto& row : invoice.value("body", ordered_json::array())) {
    // A row without numbers still adds an empty object, so adding or dropping a row always counts
    // as a change.
    ordered_json numbers = ordered_json::object();
    for (const auto& [key, value] : row.items())
      if (value.is_number()) numbers[key] = value;
    out["body"].push_back(numbers);
  }
  return out;
}

}  // namespace

const char* StateName(PacketState state) {
  switch (state) {
    case PacketState::Queued: return "queued";
    case PacketState::Accepted: return "accepted";
    case PacketState::Refused: return "refused";
    case PacketState::Lost: return "lost";
  }
  return "";
}

// Takes no lock itself, so the caller must hold mutex_.
void FakeTaxAuthority::Admit(const std::string& uid, const std::string& taxid, const std::string& referenceNumber,
                             const std::string& fiscalId, const ordered_json& invoice) {
  PacketRecord p;
  p.uid = uid;
  p.taxid = taxid;
  p.referenceNumber = referenceNumber;
  p.fiscalId = fiscalId;
  p.subject = SubjectOf(invoice);
  p.irtaxid = ReferenceOf(invoice);
  p.invoice = invoice;
  p.status = queuedAnswer_;
  // Counts down one per packet: with 2 set, the next two packets are lost. A lost packet is still
  // stored, but the decision functions pick queued packets only, so it stays lost.
  if (packetsToLose_ > 0) {
    --packetsToLose_;
    p.state = PacketState::Lost;
    p.status = "NOT_FOUND";
  }
  // Fixed on arrival, so a later QueueInvoices with another answer does not change how this packet
  // is seen. It must get exactly one entry per packet, because the two vectors share their
  // indices.
  unknownWhileQueued_.push_back(p.state == PacketState::Queued && queueing_ && queuedAnswer_ == "NOT_FOUND");
  // Must run before the packet is stored and settled. Once stored, a queued correction would find
  // itself in the queue and end the check; once accepted, it would be compared with its own
  // invoice.
  if (p.state != PacketState::Lost) Object(p);
  packets_.push_back(std::move(p));
  if (packets_.back().state == PacketState::Queued && !queueing_)
    Settle(packets_.size() - 1, inquiryStatus_, inquiryErrors_);
}

// Goes straight to accepted, past both the rules and the objections, and whether or not packets
// are being queued. The invoice has no goods rows.
void FakeTaxAuthority::AcceptFromElsewhere(const std::string& uid, const std::string& taxid,
                                           const std::string& fiscalId) {
  std::lock_guard<std::mutex> lock(mutex_);
  PacketRecord p;
  p.uid = uid;
  p.taxid = taxid;
  p.referenceNumber = "elsewhere-" + uid;
  p.fiscalId = fiscalId;
  p.subject = 1;
  p.invoice = {{"header", {{"taxid", taxid}, {"ins", 1}}}, {"body", ordered_json::array()}};
  p.state = PacketState::Accepted;
  p.status = "SUCCESS";
  packets_.push_back(std::move(p));
  unknownWhileQueued_.push_back(false);
  acceptedOrder_.push_back(packets_.size() - 1);
}

// Expects mutex_ to be held and the packet to be still queued; the callers see to both.
void FakeTaxAuthority::Settle(size_t packet, const std::string& status, const ordered_json& errors) {
  PacketRecord& p = packets_[packet];
  p.status = status;
  p.errors = errors;
  if (status == "SUCCESS" && enforceRules_) {
    // The replay must come before this packet joins acceptedOrder_, or its own tax id would make
    // it a duplicate. Only SUCCESS is tested against the rules, and a refusal replaces the errors
    // passed in.
    const ordered_json refusal = Replay(packets_, acceptedOrder_).Refusal(p);
    if (!refusal.empty()) {
      p.status = "FAILED";
      p.errors = refusal;
    }
  }
  // any other answer (a waiting one) leaves it queued, answering that
  p.state = p.status == "SUCCESS" ? PacketState::Accepted
            : p.status == "FAILED" ? PacketState::Refused
                                   : PacketState::Queued;
  if (p.state == PacketState::Accepted) acceptedOrder_.push_back(packet);
}

// Only notes complaints in objections_; it does not affect the decision on the packet.
void FakeTaxAuthority::Object(const PacketRecord& p) {
  const std::string packet = "packet " + p.uid + " (" + p.taxid + ")";
  int n = 0;
  for (const auto& row : p.invoice.value("body", ordered_json::array())) {
    ++n;
    const ordered_json rate = row.value("vra", ordered_json()), vat = row.value("vam", ordered_json()),
                       base = row.value("adis", ordered_json());
    // A row lacking any of the three numbers is skipped but still counted, so the row numbers in
    // the messages match the body, starting at 1.
    if (!rate.is_number() || !vat.is_number() || !base.is_number()) continue;
    // Allows a difference below 1 for rounding: with base 1000 and rate 10 the VAT should be 100,
    // so 100.5 passes and 99 is noted.
    if (std::fabs(vat.get<double>() - base.get<double>() * rate.get<double>() / 100) >= 1)
      objections_.push_back(packet + " row " + std::to_string(n) + ": VAT " + vat.dump() + " on " + base.dump() +
                            " at rate " + rate.dump());
  }
  if (p.subject != 2) return;
  const Standing standing = Replay(packets_, acceptedOrder_);
  const size_t m = standing.Find(p.irtaxid);
  if (m == kNone || standing.cancelled[m]) return;
  // another packet of that tax id in the queue may yet change what is held
  for (const auto& q : packets_)
    if (q.state == PacketState::Queued && (q.taxid == p.irtaxid || (Refers(q.subject) && q.irtaxid == p.irtaxid)))
      return;
  const ordered_json& held = standing.mains[m].invoice;
  // Equal content implies equal amounts, so this comes first to give the narrower message. The
  // second case catches a correction that changes, say, only the buyer.
  if (Content(p.invoice) == Content(held))
    objections_.push_back("correction " + packet + " carries what the authority holds for " + p.irtaxid);
  else if (Amounts(p.invoice) == Amounts(held))
    objections_.push_back("correction " + packet + " changes none of the amounts the authority holds for " +
                          p.irtaxid);
}

std::vector<std::string> FakeTaxAuthority::Objections() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return objections_;
}

// p must be an element of packets_ itself and not a copy, since its index comes from its address.
bool FakeTaxAuthority::KnownToInquiries(const PacketRecord& p) const {
  const size_t i = static_cast<size_t>(&p - packets_.data());
  return p.state != PacketState::Lost && !(p.state == PacketState::Queued && unknownWhileQueued_[i]);
}

// Accepts either identifier and gives the earliest admitted match; packets already settled or lost
// are passed over.
size_t FakeTaxAuthority::FindQueued(const std::string& uidOrRef) const {
  for (size_t i = 0; i < packets_.size(); ++i)
    if (packets_[i].state == PacketState::Queued &&
        (packets_[i].referenceNumber == uidOrRef || packets_[i].uid == uidOrRef))
      return i;
  return kNone;
}

// Returns the reference numbers in the order decided, including packets that the rules turned from
// SUCCESS into FAILED.
std::vector<std::string> FakeTaxAuthority::DecideEach(const std::vector<size_t>& packets, const std::string& status,
                                                      const ordered_json& errors) {
  std::vector<std::string> decided;
  for (size_t i : packets) {
    if (packets_[i].state != PacketState::Queued) continue;
    Settle(i, status, errors);
    decided.push_back(packets_[i].referenceNumber);
  }
  return decided;
}

// Affects packets admitted from now on; those already waiting keep the answer they have. A bad
// answer throws before anything changes.
void FakeTaxAuthority::QueueInvoices(const std::string& queuedAnswer) {
  if (queuedAnswer != "NOT_FOUND" && queuedAnswer != "PENDING" && queuedAnswer != "IN_PROGRESS")
    throw std::invalid_argument("a queued packet answers NOT_FOUND, PENDING or IN_PROGRESS, not " + queuedAnswer);
  std::lock_guard<std::mutex> lock(mutex_);
  queueing_ = true;
  queuedAnswer_ = queuedAnswer;
}

// Packets already in the queue stay there until one of the Decide functions settles them.
void FakeTaxAuthority::DecideAtOnce() {
  std::lock_guard<std::mutex> lock(mutex_);
  queueing_ = false;
}

// Read when a packet is settled, so a switch also affects packets already queued but not those
// already accepted.
void FakeTaxAuthority::EnforceRules(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  enforceRules_ = on;
}

// True means a queued packet was found and settled, not that it was accepted: the rules may still
// refuse it.
bool FakeTaxAuthority::Decide(const std::string& uidOrRef, const std::string& status, const ordered_json& errors) {
  CheckDecision(status);
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t i = FindQueued(uidOrRef);
  if (i == kNone) return false;
  Settle(i, status, errors);
  return true;
}

// Oldest means first admitted; an empty string means nothing was queued.
std::string FakeTaxAuthority::DecideOldest(const std::string& status, const ordered_json& errors) {
  CheckDecision(status);
  std::lock_guard<std::mutex> lock(mutex_);
  for (size_t i = 0; i < packets_.size(); ++i)
    if (packets_[i].state == PacketState::Queued) {
      Settle(i, status, errors);
      return packets_[i].referenceNumber;
    }
  return {};
}

std::vector<std::string> FakeTaxAuthority::DecideAll(const std::string& status, const ordered_json& errors) {
  CheckDecision(status);
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<size_t> all(packets_.size());
  // Lists every packet in order of admission and leaves it to DecideEach to skip those not queued.
  // With the rules on, a correction admitted before its main is therefore refused for want of a
  // reference.
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  return DecideEach(all, status, errors);
}

std::vector<std::string> FakeTaxAuthority::DecideInOrder(const std::vector<std::string>& uidsOrRefs,
                                                         const std::string& status, const ordered_json& errors) {
  CheckDecision(status);
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> decided;
  for (const auto& id : uidsOrRefs) {
    // Searched afresh for each entry, so a packet settled earlier in the list is not settled
    // twice; unknown ids are skipped.
    const size_t i = FindQueued(id);
    if (i == kNone) continue;
    Settle(i, status, errors);
    decided.push_back(packets_[i].referenceNumber);
  }
  return decided;
}

std::vector<std::string> FakeTaxAuthority::DecideShuffled(std::mt19937& random, const std::string& status,
                                                          const ordered_json& errors) {
  CheckDecision(status);
  std::lock_guard<std::mutex> lock(mutex_);
  // Only queued packets are shuffled, from the last slot down: with three, slot 2 swaps with
  // random() % 3, then slot 1 with random() % 2. The same engine state and queue thus give the
  // same order again.
  std::vector<size_t> queued;
  for (size_t i = 0; i < packets_.size(); ++i)
    if (packets_[i].state == PacketState::Queued) queued.push_back(i);
  // drawn by hand: the engine's numbers are the same everywhere, std::shuffle's use of them is not
  for (size_t k = queued.size(); k > 1; --k) std::swap(queued[k - 1], queued[random() % k]);
  return DecideEach(queued, status, errors);
}

// Mains come in the order they were accepted, each with the invoice of its last accepted
// correction, if any.
std::vector<Holding> FakeTaxAuthority::Holdings() const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Standing standing = Replay(packets_, acceptedOrder_);
  std::vector<Holding> out;
  for (size_t i = 0; i < standing.mains.size(); ++i)
    if (!standing.cancelled[i]) out.push_back(standing.mains[i]);
  return out;
}

std::string FakeTaxAuthority::HoldingsText() const {
  std::ostringstream out;
  // Holdings takes mutex_ itself, and a std::mutex cannot be locked twice by one thread, so this
  // function must not hold it here.
  for (const Holding& h : Holdings()) {
    const ordered_json& header = h.invoice.value("header", ordered_json::object());
    out << h.taxid;
    for (const char* key : {"tadis", "tvam", "todam", "tbill"}) out << " " << key << " " << Field(header, key);
    out << " corrections " << h.corrections.size() << " returns " << h.returns.size();
    for (const ordered_json& row : h.invoice.value("body", ordered_json::array())) {
      // Read as a plain string, so it appears without the quotes that Field would leave on it.
      out << " | " << (row.contains("sstt") && row["sstt"].is_string() ? row["sstt"].get<std::string>() : "-");
      for (const char* key : {"am", "fee", "adis", "vam"}) out << " " << key << " " << Field(row, key);
    }
    out << "\n";
  }
  return out.str();
}

std::vector<PacketRecord> FakeTaxAuthority::Queued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<PacketRecord> out;
  for (const auto& p : packets_)
    if (p.state == PacketState::Queued) out.push_back(p);
  return out;
}

// Returns packets in every state, not just those waiting: settled, lost and
// accepted-from-elsewhere ones too, in the order they were stored.
std::vector<PacketRecord> FakeTaxAuthority::Enqueued() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return packets_;
}

}  // namespace taxtest
