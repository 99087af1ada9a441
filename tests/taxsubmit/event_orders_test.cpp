// The invariant: whatever order events come in, once the authority has
// decided what it has and the bookkeeper has done what the screens tell, the
// authority holds, by its own log of what it accepted and refused, exactly
// the books: every live sale once, carrying the rows the books hold and what
// the sequence recorded of its goods items and buyer at its first main
// packet's mark (and of a goods item added later, at that save), a deleted
// sale not at all; and no packet is asked about for ever.
//
// A seeded sequence of steps, each drawn from the table of events below: what
// a user does on one of two computers (the tax list's commands and ticks, the
// window of the packets no record waits on, the record, advanced, gold and
// export editors, the invoice window's save and delete, the goods and parties
// windows' saves, the tax settings' save, an import's second main record), what
// the authority does (queues, decides in any order, loses a packet, fails or
// cuts its answer after handling a request, refuses connections) and time
// going on. One thread drives both computers: what happens beside a send is
// drawn at the engine's steps, between its transactions (a packet marked, an
// answer in hand, an answer stored), where the other computer acts, the world
// acts, the authority decides what it queued, the program stops (its session
// ends as a killed program's does) or its connection is cut; and inside its
// first transaction, the record held and its packet's content not read yet,
// or read and not marked yet, where
// another computer saves a goods item, a party or the settings, or the
// program stops. The database server keeps the one clock that decides
// asking; each computer has its own, one of them wrong by days or a year.
// Every choice is the sequence's generator's, drawn afresh for each step from
// the seed and the step's number, so a seed replays its sequence exactly and
// a step can be left out (KELVARO_TAX_ONLY) to find the smallest sequence
// that still fails.
//
// The checks judge from what the sequence saw (EventOrdersFixture.h): the
// rows by a plain read of the invoice's table, the catalogue and the buyer
// as recorded when fixed, the authority's own log. After every step: every
// packet that reached the authority carries what the sequence recorded of
// the books when its content was read (rows, goods items, rates, buyer in
// type 1, gold figures in the gold pattern, export figures in export, its
// record's type, pattern and settlement); the authority received no
// correction that carries what it holds (unless under a tax id it took, a
// duplicate it refuses), nor a row whose VAT contradicts its rate; it never
// accepts two mains of one record of one day; at most one correction of an
// invoice waits and one cancellation names a tax id; a round (a send, a
// group inquiry) asks every packet whose answer the books still need when
// due by the server's clock, and one the authority has not found for longer
// than a day at most once a day (a user's own asks, and the records the list
// shows at a group inquiry, are theirs); only refusals a user reads in
// Persian reach the user; a computer's ticks outlast the other's work; a main
// set accepted by hand takes only a tax id a main packet of its invoice went
// under. After every save: one that changed nothing a packet carries queues
// no correction, and what it said names what it queued; every row's VAT is
// its rate's as the sequence recorded it; one that leaves a sale as the
// authority holds it, nothing of it undecided or a hand's word unanswered,
// leaves no correction of it to send. At the end, once the bookkeeper has
// done only what the screens tell (the send's summary, the errors of F1, the
// list's states, the unanswered packets' window and its retire after the
// cartable on the authority's site shows nothing a day after) a day at a
// time until nothing is left, the invariant, row by row, with each main
// record under the tax id the authority holds its sale by; two more days of
// the bookkeeper's rounds ask nothing by themselves; and then learning by hand
// what the site shows of the packets the window still lists writes nothing.
//
// The suite runs the seeds below; a longer run, beyond the suite's time limit,
// on test servers of its own and several cores:
//   tests/taxsubmit/event-orders 1000 40
// and one failing sequence again, alone, as it printed:
//   tests/taxsubmit/event-orders 1 40 <seed>
#include <algorithm>
#include <iostream>

#include "CatalogueSaves.h"
#include "EventOrdersFixture.h"
#include "TaxIds.h"

namespace {

using namespace taxsubmittest;
using taxtest::FakeTaxAuthority;
using taxtest::ordered_json;

int fromEnv(const char* name, int fallback) {
  bool ok = false;
  const int v = qEnvironmentVariableIntValue(name, &ok);
  return ok && v > 0 ? v : fallback;
}

// The table of events as it grew (a row's `since`): 1 its first rows; 2 the
// unanswered packets' window (ask about one, retire one) and the ticks a
// computer keeps through another's collection and send; 3 sales of several
// rows of shared goods whose edits take out, swap and put back rows, an
// import's second main record, a clock of each computer's own (one wrong),
// and the authority deciding whenever it queued something; 4 the authority
// holding a tax id of ours from another copy of the books; 5 a bookkeeper
// taking back the edit a refused correction carried, and the authority
// refusing corrections more often than mains; 6 a main record set accepted
// by hand as the authority's site shows its sale, the tax id typed or left
// out; 7 the packet of a record so set retired in the unanswered packets'
// window (the site showed it accepted), and a packet that window lists asked
// by hand once the site shows it decided; 8 the roads that were rare drawn
// as events of their own, so that a sequence meets them often: the
// commonest loss (a main packet lost on its way, the sale sent again under
// the same tax id and accepted), a main set accepted by hand while its
// packet waits and then refused, or after its refusal, a tax id typed by
// hand on a main record with its own tax id or without (the site's, a slip,
// another invoice's), the latter after the record was removed and collected
// anew, a correction refused and its edit taken back; and a goods, party or
// settings save inside a send's first transaction; 9 such a save also once
// the send holds the record, before its packet's content is read; 10 a
// main let go before its answer, its sale re-dated and sent again under
// another tax id (that packet lost, or queued and then refused), set
// accepted by hand, the sale edited meanwhile, and the first packet
// accepted; 11 a main packet the authority keeps in its queue without
// finding it, retired as never received a day later, its sale sent again
// under the same tax id, and the first packet then taken; 12 the
// authority's inquiries failing for a while (that service of it down while
// it still takes packets); 13 its inquiry by uid alone failing for a while
// (a packet no record waits on is asked so, a record by its reference
// number); 14 the road of 11 with the second packet refused as holding its
// tax id while the first cannot be asked, and the sale then deleted; 15 a
// main let go again by hand once its first packet was learnt accepted while
// it waited on a later one under another tax id, then its sale saved. A
// sequence draws from the rows of its table, so one cut under an
// earlier table replays as it was.
constexpr int kTable = 15;

// A sequence: its seed and length, the only steps of it that are taken (all
// when empty), and the table it draws from.
struct OrdersRun {
  quint32 seed;
  int steps;
  const char* only = "";
  int table = kTable;
};

// Whole sequences, and those that found a fault of the code, each cut to the
// fewest steps that still show it, with what they found.
std::vector<OrdersRun> fixedRuns() {
  return {
      {104, 20, "", 1},
      {105, 20, "", 1},
      {106, 20, "", 2},
      {113, 20, "", 2},
      // the program stops after the request: its packet is accepted, found by an inquiry, without its tax id
      {2003, 37, "37", 1},
      // stopped after the request, the waiting record removed by hand: the sale's new record takes the first
      // packet's acceptance, asked before it would go again, and the sale is held once
      {2011, 11, "4,11", 1},
      // the connection cut after the mark (the request still left), let go to ready: the packet is asked before the
      // record would go again, the record takes its acceptance, and the sale is held once
      {2102, 15, "2,15", 1},
      // accepted without its tax id, then edited: the correction names no tax id and is refused for ever
      {3193, 18, "2,3,18", 1},
      // a deleted invoice's cancellation, never sent, removed by hand: nothing writes it again
      {3477, 40, "7,13,19,28,40", 1},
      // an edit and then a re-date queue two corrections; the second carries what the authority holds
      {2062, 26, "9,25,26", 1},
      // a re-date, which changes nothing a correction carries, queues one
      {2018, 19, "10,19", 1},
      // the catalogue's VAT rate changed after the sale: the packet carries rate 9 beside VAT at 10
      {2019, 15, "15", 1},
      // a buyer's postal code edited after the sale queues a correction of unchanged amounts
      {2063, 17, "4,14,16,17", 1},
      // a packet the authority lost: a day later, not in the cartable, its record is let go and the packet retired,
      // as the screens say, and the sale sent again is held once
      {2004, 6, "2,6", 1},
      // the other taxpayer's fiscal id saved while a send asks under the first: refused, saying only the key may
      // change (once it was saved, and packets asked under it were never found; let go and sent again: two held)
      {2009, 22, "7,22", 1},
      // an accepted record let go by hand, its invoice edited, then set accepted by hand: no correction is written
      {3215, 39, "1,3,5,12,25,29,33,37,39", 1},
      // a packet no record waits on is asked again by each record of its invoice asked in the same round: twice a
      // day, not once
      {1049, 30, "1,2,3,7,11,30", 2},
      {501, 28, "1,4,7,12,15,18,26,28", 2},
      // a record set waiting by hand whose packet never reached the authority: the packet keeps the record's state
      // as the authority's answer, as if it knew the packet, and is asked at every send and group inquiry
      {519, 12, "2,3,12", 2},
      {1065, 13, "4,9,13", 2},
      // an accepted record set waiting by hand after a save of another fiscal id, which is refused (once it was
      // saved, and a second packet of the record's uid, kept without its fiscal id, was asked under the new one)
      {1021, 35, "13,33,34,35", 2},
      // a packet the authority accepted while it said it did not find it, its record removed by hand: the sale's
      // new record takes the acceptance rather than going again under the packet's tax id
      {1156, 17, "2,3,7,8,11,17", 2},
      // an accepted correction set FAILED by hand, then the sale edited: unless the correction takes back its own
      // accepted packet before the invoice is weighed against the authority, the authority keeps quantity 4 while
      // the books say 8
      {700074, 21, "8,10,13,20,21", 2},
      // the catalogue or a buyer changed while a sale's main went again under its tax id: unless a main sent again
      // keeps nothing again, its packets say of them what the accepted main did not, and a correction carries it
      {700003, 40, "", 3},
      // packets the authority lost, a day old: unless a round asks each at most once a day, a second send the same
      // day asks them again
      {700019, 40, "", 3},
      // the authority holds a record's tax id from another copy of the books: unless a refusal as a duplicate of a
      // tax id none of the books' packets holds gives the next send a new serial, the record is refused for ever
      {4100013, 40, "", 4},
      // a wage changed in the gold editor on a plain sale: unless the books are weighed by a print of only what the
      // packet carries (no gold figures but in the gold pattern, no export figures but in export, no buyer's codes
      // in type 2), a correction carrying what the authority holds is queued
      {1100125, 40, "", 3},
      // a sale's main record made ready by hand once accepted and its type changed: unless each packet the
      // authority accepted is weighed against the books printed as that packet was, a correction carrying the
      // amounts the authority holds is queued
      {1600009, 40, "", 4},
      // the same, with the record's own packet under that tax id lost, let go and retired as the screens say:
      // unless that undecided packet's tax id is never gone under again, every send is refused as a duplicate
      {4100010, 40, "", 4},
      // the same with the record's packet never gone (the program stopped after its mark)
      {1300122, 40, "", 4},
      // a correction refused by the authority, then the edit it carried taken back: unless a correction that may be
      // sent is withdrawn once the sale is back to what the authority holds, whatever became of its packet, it stays
      // to be sent and goes carrying what the authority holds
      {1600012, 40, "", 5},
      // an import's second main record of a sale the authority's site shows accepted, set accepted by hand with the
      // tax id box left empty: unless the advanced edit refuses a main accepted without its tax id, the sale's edit
      // and delete owe no follow-up
      {1700106, 40, "", 6},
      // a main set accepted by hand as the site shows it, its packet retired, a correction accepted, and at the last
      // look the retired packet asked: unless what the authority holds is read main first, whatever order the books
      // learnt the decisions, a second correction carrying what the authority holds is written
      {1900024, 40, "", 7},
      // a row taken out of an accepted sale, its goods item's VAT rate changed, the edit taken back: unless the rate
      // kept for the goods item stays with the sale while the row is out, the row comes back at the catalogue's rate
      {2300001, 40, "", 7},
      // a main set accepted by hand as the authority's site shows it, its packet retired, a row taken out and the
      // correction removed by hand before it went: unless a packet under the tax id of a main accepted by hand stays
      // asked while none under it is known accepted, the correction is never written again
      {2200044, 32, "2,3,7,10,11,29,32", 7},
      // a correction the authority accepted whose answer the books missed, set accepted by hand, then the sale
      // re-dated: unless what the authority holds counts as unknown until that packet's answer comes, a correction
      // carrying what the authority holds is queued
      {1810098, 66, "8,10,17,21,27,35,37,38,40,44,51,52,60,61,65,66", 7},
      // a sale's row taken out, its correction's packet cut off on its way and retired, then the edit taken back:
      // unless the packet of a correction withdrawn so stays asked, the authority takes it and keeps the row out
      {1950307, 108, "2,17,20,23,26,33,49,51,55,58,66,79,80,82,97,108", 7},
      // a deleted sale's cancellation whose answer was cut off, its record removed by hand (so written again, under
      // another tax id) and its packet retired: unless a retired cancellation stays asked while another of the same
      // invoice is to go, the other is refused for ever, the invoice being cancelled already
      {2450222, 82, "1,5,7,13,15,19,20,22,28,30,34,50,56,65,74,79,82", 7},
      // a main's packet accepted unbeknown to the books, its record removed by hand and a new one collected, a row
      // put back into the sale, the new record set accepted by hand under that packet's tax id, then the row taken
      // out again: unless the authority is known to hold what the one packet under that tax id carried, a
      // correction carrying just that is queued
      {2700129, 67, "12,19,28,31,37,38,54,55,58,59,60,62,67", 7},
      // the same main let go, two rows of its sale swapped, then set accepted by hand: unless that the books differ
      // from the one packet under its tax id waits on that packet's answer, the next save of the description alone
      // queues the correction
      {2800037, 35, "2,6,12,21,30,35", 7},
      // a main record whose send never left set waiting by hand (a packet of its uid alone kept), set ready, sent
      // and accepted, then a goods item renamed: unless what nothing kept yet is kept at the mark of the packet that
      // went, a correction carrying the new name and none of the amounts' changes goes
      {2300004, 37, "3,10,13,22,26,27,31,37", 7},
      // a sale's first main packet learnt accepted while its record waited on a later one under the same tax id,
      // the rows changed in between, then the record set accepted by hand: unless the hand's edit brings the sale
      // back, the correction it owes is never written
      {3100635, 120, "", 7},
      // a sale's main let go and its record removed, a new record sent under another tax id that the authority
      // loses, then set accepted by hand typing the tax id the site shows: unless the record takes that tax id,
      // its corrections name a main the authority does not hold and are refused for ever
      {3400892, 120, "", 7},
      {3101131, 120, "", 7},
      // whole sequences of the table that draws the rare roads often
      {10027, 40, "", 8},
      {10049, 40, "", 8},
      {50029, 120, "", 8},
      // a main set accepted by hand whose packet the authority then refuses stays «ارسال موفق», the sale held
      // nowhere
      {10000, 40, "", 8},
      // a goods item renamed while a send had read its packet's content and not marked it yet: the packet that
      // left carries the old name, the books keep the new one, and the sale's next packet carries that
      {10076, 40, "", 8},
      // a packet the authority lost, whose answer can no longer change what it holds, is still asked by a round
      // by itself two days after the books settled
      {10059, 40, "", 8},
      // whole sequences that each find a fault once mended: unless a tax id typed by hand on a main record is
      // one a main packet of its invoice went under whether the record has a tax id of its own or not, unless the
      // authority's refusal overturns a hand's «ارسال موفق», and unless a correction that may be sent is withdrawn
      // once the sale is back to what the authority holds whatever became of its packet (61000002); unless a
      // record refused as a duplicate of a tax id held elsewhere goes again with a new serial (61000013); unless
      // an empty tax id equals none (61000003); unless a record removed by hand brings back what is owed under
      // its own tax ids, not only its packets' (62000007)
      {61000002, 40, "", 8},
      {61000013, 40, "", 8},
      {61000003, 40, "", 8},
      {62000007, 120, "", 8},
      // a goods item renamed once a send holds its record, before its packet's content is read: unless the packet
      // is built from what the hold kept, it carries the new name while the books keep the old
      {61000002, 40, "", 9},
      // a sale's main sent and let go, the sale re-dated and sent again under another tax id that the authority
      // loses, the record set accepted by hand under that one: the lost packet's retire says to set the record
      // FAILED (F10), which the bookkeeper does, and the sale ends held once; and (93000018, which draws that
      // road as a step) unless the first packet, learnt accepted, is cancelled only once the hand's tax id is
      // answered, the authority ends holding the sale nowhere
      {2901213, 111, "2,4,20,21,27,34,36,46,58,67,70,74,75,78,85,86,88,91,100,111", 7},
      {93000018, 40, "", 10},
      // a tax id typed by hand for a sale none of whose main packets has one: the hand types what the site shows
      {10010, 40, "", 8},
      // a sale's main marked whose request never left, the sale saved, then set waiting by hand and sent again after a
      // rename: the packet carries the catalogue's new name, as the books keep it (the test's record let go what the
      // mark fixed at that save, as the program does)
      {62000009, 86, "1,2,3,4,5,6,7,8,9,10,11,13,20,52,53,68,70,71,72,75,78,79,81,83,86", 9},
      // two mains of a sale accepted, the surplus one cancelled: unless a correction written while its main was
      // undecided names, when it goes again, the main the sale keeps, it names the cancelled one and is refused
      // for ever
      {96000316, 40, "", 10},
      // two mains of a sale accepted, the surplus one's cancellation sent while the authority is closed and then
      // removed by hand: unless the removal writes it again, the authority holds the sale twice
      {100000215, 40, "", 10},
      // a goods row taken out of a sale while its first main may be held, the goods item renamed, that main
      // refused, the sale's main sent again without the row (a packet the authority loses: it fixes the sale anew),
      // the row put back: nothing the authority may hold names the item, so its packets carry the catalogue's new
      // name, as the books keep it (the test's record let go at that mark what the refused packet fixed, as the
      // send does)
      {99000005, 50, "3,10,11,12,19,20,25,31,50", 10},
      {99000005, 120, "", 10},
      // a sale's main record let go, its correction waiting to be sent, the main taking the packet the authority
      // accepted: the correction is to go naming the main its sale keeps, and the list shows it so
      {121000006, 120, "", 10},
      // a correction accepted under a main the authority holds from another copy of the books, its own main refused
      // as a duplicate: its answer changes nothing the authority holds of our sales, and nothing asks it
      {150002525, 40, "", 10},
      // a main whose request never left, set waiting by hand: unless the record keeps no uid of what never left,
      // that uid comes back as a packet that fixes the sale for good, and the next packet carries what holds that
      // built no packet kept (a goods item's older tax id, the buyer's later code)
      {150002716, 40, "", 10},
      {150000781, 40, "", 10},
      {150001224, 40, "", 10},
      {151000079, 120, "", 10},
      // a main lost, let go and sent again under its tax id after a row swap, then set accepted by hand with that
      // tax id: unless no correction is written while the answer about either packet may show the authority holds
      // the books, one goes carrying what it holds already
      {160001099, 40, "", 10},
      // a correction let go while its packet was queued, the authority taking it, sent again a day later under
      // another tax id: unless the send asks the let-go packet first, the second carries what the first left held
      {151000243, 120, "", 10},
      {161000190, 120, "", 10},
      // a correction waiting on its packet while every main packet of its sale under the tax id it names is learnt
      // refused: the authority refuses a correction of a main it does not hold, so its answer changes nothing and
      // the unanswered packets' window never shows it needed
      {172000017, 40, "", 10},
      // a main lost, sent again under its tax id and both packets let go, the authority taking the second: the
      // first, asked by hand, is refused for its tax id, and unless that ask asks the second at once, the books
      // learn the sale held only at a later round
      {180002061, 40, "", 10},
      // a loose packet answered undecided early in a round, the authority taking it, then another under its tax id
      // refused for it: unless the refusal asks it again, the books learn the sale held only at a later round
      {200001425, 40, "", 10},
      // a sale's main set accepted by hand, a correction written, the main record removed, the sale edited back
      // and its main packet set aside: unless the correction's send asks the main packet it names, it goes
      // carrying what the authority holds
      {200000076, 40, "", 10},
      // a main accepted by hand under a packet the authority lost, its sale deleted: the cancellation is refused as
      // naming a main the authority does not hold; unless the lost packet stays needed though the cancellation's
      // send asks it, the bookkeeper can only set it aside, and the cancellation is refused every day
      {210002554, 40, "", 10},
      // a main packet the authority queued without finding it, retired as never received, the sale sent again under
      // its tax id, the authority taking the first packet and refusing the second for it: unless the refusal asks
      // the retired packet too, the books show the sale refused while the authority holds it
      {240000002, 40, "", 11},
      // a correction let go while its packet waited and sent again under another tax id carrying the same, the
      // authority taking both, the books learning the second only; the sale edited: unless the next correction's
      // send asks the first packet, though its answer changes nothing then, the books learn it only after that
      // correction went, cannot tell which the authority took last, and send one more carrying what it holds
      {230001372, 40, "", 10},
      // a main queued without being found, let go and sent again under its tax id, the first packet retired as never
      // received, the authority taking it and refusing the second for its tax id while every ask of the first
      // fails: unless the record waits for that packet's answer, it goes under a new serial and the authority holds
      // the sale twice
      {254000139, 40, "", 11},
      // a packet not found for a day, asked by a round, then another under its tax id refused as held already while
      // that refusal's ask of it fails: the next round's ask of it is the one the refusal owed, not a second due ask
      // of the day
      {265000093, 40, "", 12},
      {265000099, 40, "", 12},
      // a packet refused as holding its tax id already, stored by one computer whose connection is then cut, and
      // the same refusal answered to the other's ask: unless that ask, though the decision was stored meanwhile,
      // asks the packets under the tax id, the one the authority holds it by is asked at a later command only
      {272000536, 40, "", 13},
      // a sale's main taken by the authority unbeknown to the books, its record removed and one collected anew
      // and sent, the first packet then learnt accepted and the new one let go by hand: unless the hand's edit
      // takes the accepted packet and writes the correction owed, the next save of the sale, changing nothing a
      // packet carries, queues it as its own
      {272000055, 16, "2,3,5,7,8,9,10,11,13,14,15,16", 13},
      // a correction refused, sent again a day later and queued, the program stopped, and the record let go by hand
      // and sent again: unless it goes with the date its queued packet went with, it goes under a new tax id and
      // carries what the authority holds once it took the first
      {275000222, 120, "", 13},
      // a main let go and sent again under its tax id, that packet refused for what it carried: unless only a
      // refusal as holding the tax id asks the packets under it, a lost one is asked twice in a day
      {284000042, 40, "", 14},
      {284000199, 40, "", 14},
      // found by random sequences with a mend put back: a packet a refusal as held owes an ask, retired, no record
      // left to ask it before a send (its sale deleted), asked by the next round; and a main let go again once its
      // first packet was learnt accepted takes that packet at the hand's edit, not at the next save
      {288000005, 40, "", 15},
      {287000003, 40, "", 15},
      // a packet the authority's log names no request of: known from when the books marked it, so the ask a
      // refusal as held owes it is the refusal's, not a round's second ask of the day
      {291000193, 40, "", 15},
  };
}

void PrintTo(const OrdersRun& r, std::ostream* out) {
  *out << "seed " << r.seed << ", " << r.steps << " steps" << (*r.only ? ", only " : "") << r.only;
  if (r.table != kTable) *out << ", table " << r.table;
}

// KELVARO_TAX_ORDERS sequences from KELVARO_TAX_SEED, of KELVARO_TAX_STEPS steps,
// drawn from the table KELVARO_TAX_TABLE (the latest by default).
std::vector<OrdersRun> rangeRuns() {
  const int orders = fromEnv("KELVARO_TAX_ORDERS", 0);
  const quint32 first = quint32(fromEnv("KELVARO_TAX_SEED", 1));
  const int steps = fromEnv("KELVARO_TAX_STEPS", 40);
  const int table = std::min(fromEnv("KELVARO_TAX_TABLE", kTable), kTable);
  std::vector<OrdersRun> runs;
  for (int o = 0; o < orders; ++o) runs.push_back({first + quint32(o), steps, "", table});
  return runs;
}

// The goods the newer tables' sales share, and the prices their rows take.
const char* const kPool[] = {"EOG1", "EOG2", "EOG3", "EOG4", "EOG5"};
const char* const kPrices[] = {"210000", "99000", "150000"};
// A goods item's second tax id.
const char* const kOtherGoodsTaxId = "2710000138631";

class EventOrdersTest : public EventOrdersFixture, public testing::WithParamInterface<OrdersRun> {
 protected:
  using T = EventOrdersTest;
  // One row of the table: how often it is a step of its own, and how often
  // it is what happens between the transactions of another computer's send
  // (0: never); done on a computer, or by the authority or the clock; the
  // table it came in (kTable's note; 0: not a command yet, never drawn).
  struct Event {
    const char* name;
    int weight;
    int beside;
    bool byComputer;
    int since;
    void (*act)(T&, Machine&);
  };
  static constexpr bool kUser = true, kWorld = false;
  static constexpr int kOn = 1, kPackets = 2, kRows = 3, kElsewhere = 4, kHand = 5, kPortal = 6, kPortalAsk = 7,
                       kRoads = 8, kRedated = 10, kUnfound = 11, kOutage = 12, kUidOutage = 13,
                       kUnfoundDeleted = 14, kLetGoAgain = 15;

  static const std::vector<Event>& events() {
    static const std::vector<Event> table = {
        // the tax list's commands
        {"collect", 4, 2, kUser, kOn, [](T& t, Machine& m) { t.collectSubject(m, t.pick(3)); }},
        {"tick", 4, 1, kUser, kOn, [](T& t, Machine& m) { t.tick(m, true); }},
        {"untick", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.tick(m, false); }},
        {"all ticks off", 1, 1, kUser, kOn, [](T&, Machine& m) { m.list->ALLTIKs_OFF(); }},
        {"send", 3, 1, kUser, kOn, [](T& t, Machine& m) { t.send(m); }},
        {"send of the main records", 4, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 0); }},
        {"send of the corrections", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 1); }},
        {"send of the cancellations", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.sendSubject(m, 2); }},
        {"inquire the current record", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.inquireOne(m); }},
        {"group inquiry", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.inquireAll(m); }},
        // the record edit dialog, the advanced edit, the gold and export editors
        {"record edit", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRecord(m); }},
        {"advanced edit: ready", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Ready); }},
        {"advanced edit: FAILED", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Failed); }},
        {"advanced edit: PENDING", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Pending); }},
        {"advanced edit: NO_ANSWER", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::NoAnswer); }},
        {"advanced edit: SUCCESS", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Success); }},
        // a bookkeeper who finds a sale accepted in the cartable on the
        // authority's site sets its main record so (F10)
        {"a main record set accepted as the site shows it", 2, 1, kUser, kPortal,
         [](T& t, Machine& m) { t.acceptedAsThePortalShows(m); }},
        {"advanced edit: remove", 2, 2, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Remove); }},
        {"advanced edit: a typed serial", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.advancedEdit(m, Hand::Serial); }},
        // a user who does not wait for the authority lets a waiting record go to send it again
        {"let a waiting record go", 2, 1, kUser, kRows, [](T& t, Machine& m) { t.letWaitingGo(m); }},
        {"gold editor", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRow(m, true); }},
        {"export editor", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editRow(m, false); }},
        // the window of the packets no record waits on: a user asks about one,
        // or gives up asking about one the authority never found
        {"ask about an unanswered packet", 1, 1, kUser, kPackets, [](T& t, Machine& m) { t.askPacket(m); }},
        {"retire a lost packet", 1, 1, kUser, kPackets, [](T& t, Machine& m) { t.retirePacket(m); }},
        // or about one the cartable on the authority's site shows decided
        {"ask about an unanswered packet the site shows decided", 2, 1, kUser, kPortalAsk,
         [](T& t, Machine& m) { t.askPacketThePortalShows(m); }},
        // a tick one computer set stays through another's collection and send
        {"collect beside the other's ticks", 1, 0, kUser, kPackets, [](T& t, Machine& m) { t.collectBesideTicks(m); }},
        // the invoice window
        {"new sale", 2, 1, kUser, kOn, [](T& t, Machine& m) { t.newSale(m); }},
        {"edit a sale's amounts", 3, 2, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Amounts); }},
        {"edit a sale's description only", 2, 1, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Description); }},
        {"re-date a sale", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSale(m, Edit::Date); }},
        {"delete a sale", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.deleteSale(m); }},
        {"take a row out of a sale", 1, 1, kUser, kRows, [](T& t, Machine& m) { t.editSale(m, Edit::TakeOut); }},
        {"swap two rows of a sale", 1, 1, kUser, kRows, [](T& t, Machine& m) { t.editSale(m, Edit::Swap); }},
        {"put a row back into a sale", 1, 1, kUser, kRows, [](T& t, Machine& m) { t.editSale(m, Edit::PutBack); }},
        // a user takes back an edit: the sale as it was before its last change
        {"take back a sale's last edit", 2, 1, kUser, kRows, [](T& t, Machine& m) { t.editSale(m, Edit::TakeBack); }},
        // a bookkeeper who reads why the authority refused a correction (F1)
        // takes back the edit it carried
        {"take back the edit of a refused correction", 2, 1, kUser, kHand, [](T& t, Machine& m) { t.takeBackRefused(m); }},
        // the goods and parties windows
        {"rename a goods item", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "CName"); }},
        {"change a goods item's VAT rate", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "Tax"); }},
        {"change a goods item's tax id", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editGoods(m, "ShenaseTAX"); }},
        {"change a buyer's national id", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXCodeMeli"); }},
        {"change a buyer's economic code", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXShenaseMeli"); }},
        {"change a buyer's postal code", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editParty(m, "TAXCodePosti"); }},
        // the tax settings
        {"settings: the other taxpayer", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSettings(m, true); }},
        {"settings: another key", 1, 1, kUser, kOn, [](T& t, Machine& m) { t.editSettings(m, false); }},
        // an import of an older company's data leaves a second main record of a sale
        {"an import's second main record of a sale", 1, 0, kUser, kRows, [](T& t, Machine& m) { t.secondMain(m); }},
        // the roads that were rare, each a step of its own
        {"the commonest loss: a main packet lost, the sale sent again and accepted", 6, 0, kUser, kRoads,
         [](T& t, Machine& m) { t.commonestLoss(m); }},
        {"a main set accepted by hand while its packet waits, then refused", 4, 0, kUser, kRoads,
         [](T& t, Machine& m) { t.handAcceptedThenRefused(m, false); }},
        {"a main whose packet was refused set accepted by hand", 2, 0, kUser, kRoads,
         [](T& t, Machine& m) { t.handAcceptedThenRefused(m, true); }},
        {"a main set accepted by hand, a tax id typed", 3, 1, kUser, kRoads,
         [](T& t, Machine& m) { t.typedTaxId(m, t.chance(50)); }},
        {"a main record removed by hand while its packet waits, collected anew and set accepted by hand", 2, 0, kUser,
         kRoads, [](T& t, Machine& m) { t.removedAndAcceptedByHand(m); }},
        {"a correction refused", 3, 0, kUser, kRoads, [](T& t, Machine& m) { t.correctionRefused(m, false); }},
        {"a correction refused and its edit taken back", 2, 0, kUser, kRoads,
         [](T& t, Machine& m) { t.correctionRefused(m, true); }},
        {"a main let go, its sale re-dated and sent again, set accepted by hand, the first packet accepted", 4, 0,
         kUser, kRedated, [](T& t, Machine& m) { t.redatedAndClaimed(m); }},
        {"a main packet the authority does not find retired, the sale sent again, the first packet then taken", 3, 0,
         kUser, kUnfound, [](T& t, Machine& m) { t.unfoundRetired(m, false); }},
        {"a main packet the authority does not find retired, the sale sent again and refused as held, then deleted",
         2, 0, kUser, kUnfoundDeleted, [](T& t, Machine& m) { t.unfoundRetired(m, true); }},
        {"a main let go again once its first packet was learnt accepted, then its sale saved", 2, 0, kUser,
         kLetGoAgain, [](T& t, Machine& m) { t.letGoOnceTheFirstIsLearnt(m); }},
        // the authority
        {"the authority queues what comes", 2, 1, kWorld, kOn, [](T& t, Machine&) { t.queue(); }},
        {"the authority decides at once", 1, 1, kWorld, kOn, [](T&, Machine&) { fake->DecideAtOnce(); }},
        {"the authority accepts one queued", 2, 2, kWorld, kOn, [](T& t, Machine&) { t.decideOne(true); }},
        {"the authority refuses one queued", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.decideOne(false); }},
        {"the authority accepts its queue in any order", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.acceptQueue(); }},
        {"the authority loses the next packet", 1, 1, kWorld, kOn, [](T&, Machine&) { fake->LoseNextPacket(); }},
        // a company restored from an older backup sent a sale of the same day
        // under the serial one of ours is to go with
        {"the authority holds a tax id of ours from another copy of the books", 1, 1, kWorld, kElsewhere,
         [](T& t, Machine& m) { t.heldFromElsewhere(m); }},
        {"the authority handles the next packet, then fails (502)", 1, 1, kWorld, kOn,
         [](T&, Machine&) { fake->HandleThenFail(FakeTaxAuthority::kEnqueue, 502, "<html><body>502</body></html>"); }},
        {"the authority handles the next packet, then cuts its answer", 1, 1, kWorld, kOn,
         [](T&, Machine&) { fake->HandleThenCut(FakeTaxAuthority::kEnqueue); }},
        {"the authority's next inquiry fails", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.inquiryFails(); }},
        {"the authority's inquiries fail for a while", 1, 1, kWorld, kOutage,
         [](T& t, Machine&) { t.inquiriesFail(2 + t.pick(4)); }},
        {"the authority's inquiries by uid fail for a while", 2, 1, kWorld, kUidOutage,
         [](T& t, Machine&) { t.inquiriesFail(2 + t.pick(4), true); }},
        {"the authority refuses connections", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.refuseConnections(true); }},
        {"the authority takes connections again", 2, 1, kWorld, kOn, [](T& t, Machine&) { t.refuseConnections(false); }},
        // the clock
        {"minutes go by", 2, 2, kWorld, kOn, [](T& t, Machine&) { t.advance(60 * (5 + t.pick(50))); }},
        {"hours go by", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.advance(3600 * (1 + t.pick(6))); }},
        {"a day goes by", 1, 1, kWorld, kOn, [](T& t, Machine&) { t.advance(24 * 3600 + 60 * t.pick(180)); }},
    };
    return table;
  }

  // A row drawn by its weight (beside: as what happens between a send's
  // transactions, by another computer or the world).
  const Event& draw(bool asBeside) {
    int total = 0;
    const auto drawn = [this](const Event& e) { return e.since > 0 && e.since <= m_table; };
    for (const Event& e : events())
      if (drawn(e)) total += asBeside ? e.beside : e.weight;
    int at = pick(total);
    for (const Event& e : events()) {
      if (!drawn(e)) continue;
      at -= asBeside ? e.beside : e.weight;
      if (at < 0) return e;
    }
    return events().front();
  }
  // Runs a row: on computer m when it is a user's.
  void run(const Event& e, Machine& m) {
    note(e.byComputer ? m.name + QStringLiteral(": ") + QString::fromUtf8(e.name) : QString::fromUtf8(e.name));
    ++m_indent;
    if (e.byComputer) attempt(m, [&] { e.act(*this, m); });
    else e.act(*this, m);
    --m_indent;
  }
  void beside(Machine& sender) override { run(draw(true), other(sender)); }
  // Inside the first transaction of a send of record `id` by `sender`: the
  // other computer saves a goods item (mostly one the sale holds), a party
  // (mostly the sale's buyer) or the settings, which is committed before the
  // packet is marked.
  void besideInsideRead(Machine& sender, qint64 id) override {
    Machine& o = other(sender);
    const QString f = value("SELECT COALESCE(FactorID, 0) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    const QStringList goods = rows("SELECT DISTINCT GoodsCode FROM tbl_Factor_Detail WHERE FactorID = :f ORDER BY 1",
                                   {{"f", f.toLongLong()}});
    const int party = value("SELECT COALESCE(Hesab_T2, 0) FROM tbl_Factor_Header WHERE FactorID = :f",
                            {{"f", f.toLongLong()}}).toInt();
    const int roll = pick(100);
    const auto onOther = [&](const QString& what, const std::function<void()>& work) {
      note(o.name + QStringLiteral(": ") + what);
      ++m_indent;
      attempt(o, work);
      --m_indent;
    };
    if (roll < 60) {
      static const char* const columns[] = {"CName", "CName", "ShenaseTAX", "Tax"};
      const char* column = columns[pick(4)];
      const QString g = !goods.isEmpty() && chance(75) ? goods[pick(int(goods.size()))]
                                                      : QString::fromLatin1(kPool[pick(int(std::size(kPool)))]);
      onOther(QStringLiteral("saves goods item %1").arg(g), [&] { editGoodsItem(g, column); });
    } else if (roll < 90) {
      static const char* const columns[] = {"TAXCodeMeli", "TAXShenaseMeli", "TAXCodePosti"};
      const char* column = columns[pick(3)];
      onOther(QStringLiteral("saves a party"), [&] { editPartyOf(chance(75) ? party : 0, column); });
    } else {
      const bool otherTaxpayer = chance(30);
      onOther(QStringLiteral("saves the settings"), [&] { editSettings(o, otherTaxpayer); });
    }
  }

  // A record's stored status as the list reads it: it may be ticked and sent.
  static bool sendable(const QString& status) {
    return status.trimmed().isEmpty() || status.trimmed() == QLatin1String("FAILED");
  }
  // The largest serial given, to records and packets.
  static QString lastSerialSql() {
    return QStringLiteral("GREATEST((SELECT COALESCE(MAX(Serial), 0) FROM tbl_Movadian), "
                          "(SELECT COALESCE(MAX(Serial), 0) FROM tbl_MovadianPacket))");
  }

  // ------------------------------------------------------------ the tax list

  static const char* subjectName(int subject) {
    static const char* const names[] = {"main records", "corrections", "cancellations"};
    return names[subject];
  }
  void collectSubject(Machine& m, int subject, int status = 1) {
    note(QStringLiteral("collects and lists the %1").arg(QString::fromLatin1(subjectName(subject))));
    m.list->Filter.MozoIndex = subject;
    m.list->Filter.StatusIndex = status;
    m.list->JamAvaryFactors();
  }
  // The listed records (those this window ticked).
  QList<qint64> listed(Machine& m, bool tickedOnly = false) {
    QList<qint64> ids;
    const TADOQuery& q = m.list->ADOQMovadian;
    const int id = q.FieldIndex("ID");
    for (int r = 0; id >= 0 && r < q.RecordCount(); ++r)
      if (!tickedOnly || m.list->Ticked(q.Value(r, id).toLongLong())) ids << q.Value(r, id).toLongLong();
    return ids;
  }
  void tick(Machine& m, bool on) {
    const QList<qint64> ids = listed(m, !on);
    if (ids.isEmpty()) return note(QStringLiteral("nothing to tick"));
    const qint64 id = ids[pick(int(ids.size()))];
    note(QStringLiteral("record %1").arg(id));
    m.list->TIK_Factor(id, on);
  }
  // The send (F2): a round, unless the list's checks refuse it as a whole
  // (nothing listed, nothing ticked and nothing awaiting, an invoice with
  // two main records), which they say as an error.
  TMovadianResult send(Machine& m) {
    const qsizetype said = answers.entries.size();
    // what it is to send: the records ticked that may be sent, and their invoices
    Sending what;
    for (qint64 id : listed(m, true)) {
      const QString f = value("SELECT COALESCE(FactorID, 0) FROM tbl_Movadian WHERE ID = :id AND " + sendableSql("Status"),
                              {{"id", id}});
      if (f.isEmpty()) continue;
      what.records.insert(id);
      if (f != QLatin1String("0")) what.sales.insert(f);
    }
    const Keep<Sending> sending(m_sending, std::move(what));
    RoundWatch round(*this, m.name + QStringLiteral("'s send"));
    const TMovadianResult r = m.list->SEND_SORATHESAB();
    bool refused = false;
    for (qsizetype i = said; i < answers.entries.size(); ++i) refused = refused || answers.entries[i].kind == int(ErrorMsg);
    if (!refused) round.Completed();
    note(QStringLiteral("sent %1, asked %2, packets asked %3 (accepted %4, refused %5, undecided %6)")
             .arg(r.Sent).arg(r.Asked).arg(r.Packets).arg(r.PacketsAccepted).arg(r.PacketsRefused)
             .arg(r.PacketsUndecided));
    return r;
  }
  void sendSubject(Machine& m, int subject) {
    collectSubject(m, subject);
    QList<qint64> ticked;
    const TADOQuery& q = m.list->ADOQMovadian;
    for (int r = 0; r < q.RecordCount(); ++r)
      if (sendable(q.Value(r, q.FieldIndex("Status")).toString()) && chance(70))
        ticked << q.Value(r, q.FieldIndex("ID")).toLongLong();
    for (qint64 id : ticked) m.list->TIK_Factor(id, true);
    QStringList names;
    for (qint64 id : ticked) names << QString::number(id);
    note(QStringLiteral("ticks %1").arg(names.join(' ')));
    send(m);
  }
  void inquireOne(Machine& m) {
    const QList<qint64> ids = listed(m);
    if (ids.isEmpty()) return note(QStringLiteral("nothing listed"));
    const qint64 id = ids[pick(int(ids.size()))];
    byHand([&] {
      const TMovadianInquiry r = m.list->ESTELAM_SORATHESAB(id);
      note(QStringLiteral("record %1: %2 -> %3%4").arg(id).arg(r.Before, r.After, r.Asked ? "" : " (not asked)"));
    });
  }
  // The group inquiry (Ctrl+F3): the user asks about every record the list
  // shows, whenever; what the round asks beside them is its own.
  void inquireAll(Machine& m) {
    std::set<qint64> shown;
    for (qint64 id : listed(m)) shown.insert(id);
    struct Shown {
      std::set<qint64>& ids;
      std::set<qint64> was;
      ~Shown() { ids = std::move(was); }
    } restore{m.shown, std::exchange(m.shown, shown)};
    // the records it shows, by the keys they are asked by
    readEnqueued();
    std::set<std::string> keys;
    for (qint64 id : shown)
      for (const QString& r : rows("SELECT COALESCE(btrim(REFID), '') AS R, COALESCE(btrim(UID), '') AS U "
                                   "FROM tbl_Movadian WHERE ID = :id",
                                   {{"id", id}})) {
        if (!r.section('|', 0, 0).isEmpty()) keys.insert(keyOfRef(r.section('|', 0, 0).toStdString()));
        if (!r.section('|', 1, 1).isEmpty()) keys.insert(r.section('|', 1, 1).toStdString());
      }
    const Keep<std::set<std::string>> group(m_groupKeys, std::move(keys));
    RoundWatch round(*this, m.name + QStringLiteral("'s group inquiry"));
    const TMovadianResult r = m.list->ESTELAM_List();
    round.Completed();
    note(QStringLiteral("asked %1, changed %2, packets asked %3").arg(r.Asked).arg(r.Changed).arg(r.Packets));
  }
  // Computer m ticks what it lists; the other collects, or sends what it
  // ticks itself; m's ticks of the records still sendable are all there, and
  // m's send goes through each of them.
  void collectBesideTicks(Machine& m) {
    QList<qint64> mine;
    for (qint64 id : listed(m))
      if (chance(70)) {
        m.list->TIK_Factor(id, true);
        if (m.list->Ticked(id)) mine << id;
      }
    QStringList names;
    for (qint64 id : mine) names << QString::number(id);
    note(QStringLiteral("ticks %1").arg(names.join(' ')));
    Machine& o = other(m);
    const bool sends = chance(50);
    const int subject = pick(3);
    note(o.name + (sends ? QStringLiteral(": send of the ") : QStringLiteral(": collects the ")) +
         QString::fromLatin1(subjectName(subject)));
    ++m_indent;
    attempt(o, [&] {
      if (sends) sendSubject(o, subject);
      else collectSubject(o, subject);
    });
    --m_indent;
    QList<qint64> still;
    QVariantList ids(mine.cbegin(), mine.cend());
    for (const QString& id : rows("SELECT ID FROM tbl_Movadian WHERE ID = ANY(:ids::bigint[]) AND " +
                                      sendableSql("Status") + " ORDER BY ID",
                                  {{"ids", ids}}))
      still << id.toLongLong();
    QStringList dropped;
    for (qint64 id : still)
      if (!m.list->Ticked(id)) dropped << QString::number(id);
    if (!dropped.isEmpty())
      fault("ticks", QStringLiteral("%1's ticks of %2 gone after %3's work").arg(m.name, dropped.join(' '), o.name));
    if (still.isEmpty()) return;
    m.list->ListedIDs.clear();
    send(m);
    if (m.list->ListedIDs.isEmpty()) return note(QStringLiteral("the send went no further"));
    QSet<qint64> handled;
    for (const QVariant& v : m.list->ListedIDs) handled.insert(v.toLongLong());
    QStringList passed;
    for (qint64 id : still)
      if (!handled.contains(id)) passed << QString::number(id);
    if (!passed.isEmpty())
      fault("ticks", QStringLiteral("%1's send passed over its ticks of %2").arg(m.name, passed.join(' ')));
  }

  // ------------------------------------------------------------ the unanswered packets' window

  // One of the packets the window lists, as the user picks it (0: none listed).
  qint64 anyUnansweredPacket(Machine& m) {
    const QList<TUnansweredPacket> seen = m.list->UnansweredPackets();
    return seen.isEmpty() ? 0 : seen[pick(int(seen.size()))].ID;
  }
  void askPacket(Machine& m) {
    const qint64 id = anyUnansweredPacket(m);
    if (!id) return note(QStringLiteral("no packet"));
    byHand([&] {
      const TMovadianResult r = m.list->AskPacket(id);
      note(QStringLiteral("packet %1: accepted %2, refused %3, undecided %4")
               .arg(id).arg(r.PacketsAccepted).arg(r.PacketsRefused).arg(r.PacketsUndecided));
    });
  }
  // One the window lists that the cartable on the authority's site shows
  // accepted or refused, asked about by hand.
  void askPacketThePortalShows(Machine& m) {
    readEnqueued();
    QList<qint64> decided;
    for (const TUnansweredPacket& p : m.list->UnansweredPackets()) {
      const QString uid = value("SELECT COALESCE(UID, '') FROM tbl_MovadianPacket WHERE ID = :p", {{"p", p.ID}});
      for (const taxtest::PacketRecord& q : m_enqueued)
        if (q.uid == uid.toStdString() &&
            (q.state == taxtest::PacketState::Accepted || q.state == taxtest::PacketState::Refused))
          decided << p.ID;
    }
    if (decided.isEmpty()) return note(QStringLiteral("no packet the site shows decided"));
    const qint64 id = decided[pick(int(decided.size()))];
    byHand([&] {
      const TMovadianResult r = m.list->AskPacket(id);
      note(QStringLiteral("packet %1: accepted %2, refused %3, undecided %4")
               .arg(id).arg(r.PacketsAccepted).arg(r.PacketsRefused).arg(r.PacketsUndecided));
    });
  }
  // Retired after the question, answered yes (at times no); one retired
  // already, or decided meanwhile, is refused in words the window shows.
  void retirePacket(Machine& m) {
    const qint64 id = anyUnansweredPacket(m);
    if (!id) return note(QStringLiteral("no packet"));
    const bool yes = chance(85);
    note(QStringLiteral("packet %1, %2 to the question").arg(id).arg(yes ? "yes" : "no"));
    answers.answers = {yes};
    const bool done = m.list->RetirePacket(id);
    answers.answers.clear();
    note(QStringLiteral("retired: %1").arg(value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :id", {{"id", id}})) +
         (done ? QString() : QStringLiteral(" (refused)")));
  }

  // ------------------------------------------------------------ the record dialogs

  // Any record of the company, as a user picks one in the list.
  qint64 anyRecord() {
    const QStringList ids = rows("SELECT ID FROM tbl_Movadian ORDER BY ID");
    return ids.isEmpty() ? 0 : ids[pick(int(ids.size()))].toLongLong();
  }
  // The record edit dialog: type, settlement and pattern (a sale mostly; gold
  // or export at times, whose rows the editors below then fill).
  void editRecord(Machine& m) {
    const qint64 id = anyRecord();
    if (!id) return note(QStringLiteral("no record"));
    const int kind = chance(80) ? 1 : 2, settle = chance(80) ? 1 : 2;
    const int roll = pick(10), pattern = roll < 6 ? kSale : roll < 8 ? kGold : kExport;
    note(QStringLiteral("record %1: type %2, settlement %3, pattern %4").arg(id).arg(kind).arg(settle).arg(pattern));
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_EditRecord"));
    call.Arg("iID", id, "bigint").Arg("KindSorat", kind, "integer").Arg("Olgo", pattern, "integer")
        .Arg("Tasvieh", settle, "integer").Arg("Belit_FlightKind", QVariant(), "integer").Arg("Peyman_Num", "", "text")
        .Arg("Saderat_Parvaneh", "", "text").Arg("Saderat_Gomrok", "", "text").Arg("Saderat_KotajNum", "", "text")
        .Arg("Saderat_KotajDate", "", "text").Arg("Bime_Num", "", "text").Arg("Bime_Elhagh", "", "text");
    call.Exec();
  }
  enum class Hand { Ready, Failed, Pending, NoAnswer, Success, Remove, Serial };
  // The advanced edit as the dialog confirms it: the status it showed, and
  // the reference tax id and date as shown. SUCCESS is given only to a record
  // whose packet the authority accepted (the user saw it in the portal), in
  // the newer tables also to a main record of a sale whose main the portal
  // shows accepted under another packet.
  void advancedEdit(Machine& m, Hand hand) {
    const qint64 id = anyRecord();
    if (!id) return note(QStringLiteral("no record"));
    const QStringList r = rows("SELECT COALESCE(Status, '') AS S, COALESCE(Marja_TAXID, '') AS M, "
                               "COALESCE(btrim(EslahEbtal_Date), '') AS D, COALESCE(UID, '') AS U, Mozo, "
                               "COALESCE(FactorID, 0) AS F FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})[0].split('|');
    const QString seen = r[0].trimmed();
    QString status = seen;
    QVariant serial;
    QString taxId;
    switch (hand) {
      case Hand::Ready: status = QString(); break;
      case Hand::Failed: status = QStringLiteral("FAILED"); break;
      case Hand::Pending: status = QStringLiteral("PENDING"); break;
      case Hand::NoAnswer: status = QStringLiteral("NO_ANSWER"); break;
      case Hand::Success: {
        bool there = false;
        for (const taxtest::PacketRecord& p : fake->Enqueued()) {
          if (p.state != taxtest::PacketState::Accepted) continue;
          const auto sale = m_uidSale.find(p.uid);
          if ((!r[3].isEmpty() && p.uid == r[3].toStdString()) ||
              (m_table >= 3 && r[4] == QLatin1String("1") && p.subject == 1 && sale != m_uidSale.end() &&
               sale->second == r[5])) {
            there = true;
            // the tax id the portal shows, typed in as the dialog asks
            taxId = QString::fromStdString(p.taxid);
          }
        }
        if (!there) return note(QStringLiteral("record %1: the authority does not hold it; not set").arg(id));
        status = QStringLiteral("SUCCESS");
        // at times the user leaves the tax id box empty
        if (m_table >= 3 && chance(30)) taxId.clear();
        break;
      }
      case Hand::Remove: break;
      case Hand::Serial:
        // a free serial, or another record's (refused)
        serial = chance(60) ? value("SELECT " + lastSerialSql() + " + 1 + :k", {{"k", pick(3)}}).toLongLong()
                            : value("SELECT COALESCE(MAX(Serial), 1) FROM tbl_Movadian WHERE ID <> :id", {{"id", id}})
                                  .toLongLong();
        break;
    }
    const bool remove = hand == Hand::Remove;
    note(QStringLiteral("record %1 (%2): %3").arg(id).arg(seen, remove ? QStringLiteral("removed")
                                                                   : hand == Hand::Serial
                                                                       ? QStringLiteral("serial ") + serial.toString()
                                                                       : QStringLiteral("to '%1'").arg(status)));
    advancedEditCall(m, id, seen, remove, status, serial, r[1], remove ? QString() : r[2], taxId);
    if (hand == Hand::Success) checkAcceptedByHand(id, taxId);
  }
  // A main record not accepted in the books whose packet, or its sale's main,
  // the cartable on the authority's site shows accepted, set accepted in the
  // advanced edit with the tax id the site shows typed in its box, or the box
  // left empty.
  void acceptedAsThePortalShows(Machine& m) {
    std::vector<std::pair<qint64, QString>> found;
    readEnqueued();
    for (const QString& r : rows("SELECT ID, COALESCE(UID, '') AS U, COALESCE(FactorID, 0) AS F FROM tbl_Movadian "
                                 "WHERE COALESCE(Mozo, 1) = 1 AND NOT " + acceptedSql("Status") + " ORDER BY ID")) {
      const QStringList f = r.split('|');
      QString taxId;
      for (const taxtest::PacketRecord& p : m_enqueued) {
        if (p.state != taxtest::PacketState::Accepted || p.subject != 1) continue;
        const auto sale = m_uidSale.find(p.uid);
        if (p.uid == f[1].toStdString() || (sale != m_uidSale.end() && sale->second == f[2]))
          taxId = QString::fromStdString(p.taxid);
      }
      if (!taxId.isEmpty()) found.emplace_back(f[0].toLongLong(), taxId);
    }
    if (found.empty()) return note(QStringLiteral("no main record the site shows accepted"));
    auto [id, taxId] = found[size_t(pick(int(found.size())))];
    if (chance(50)) taxId.clear();
    const QStringList r = rows("SELECT COALESCE(Status, '') AS S, COALESCE(Marja_TAXID, '') AS M, "
                               "COALESCE(btrim(EslahEbtal_Date), '') AS D FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})[0].split('|');
    note(QStringLiteral("record %1 (%2) to 'SUCCESS', tax id %3").arg(id).arg(r[0], taxId.isEmpty() ? "left out" : taxId));
    advancedEditCall(m, id, r[0].trimmed(), false, QStringLiteral("SUCCESS"), QVariant(), r[1], r[2], taxId);
    checkAcceptedByHand(id, taxId);
    // knowing it accepted, the bookkeeper at times retires the packet the
    // unanswered packets' window still lists for it
    if (m_table < 7 || !chance(50)) return;
    for (const TUnansweredPacket& p : m.list->UnansweredPackets()) {
      if (value("SELECT count(*) FROM tbl_MovadianPacket WHERE ID = :p AND MovadianID = :id AND Retired = 0",
                {{"p", p.ID}, {"id", id}}) == QLatin1String("0"))
        continue;
      note(QStringLiteral("packet %1 retired").arg(p.ID));
      answers.answers = {true};
      m.list->RetirePacket(p.ID);
      answers.answers.clear();
    }
  }
  void letWaitingGo(Machine& m) {
    const QStringList ids = rows("SELECT ID FROM tbl_Movadian WHERE " + waitingSql("Status") + " ORDER BY ID");
    if (ids.isEmpty()) return note(QStringLiteral("no record waits"));
    const qint64 id = ids[pick(int(ids.size()))].toLongLong();
    const QStringList r = rows("SELECT COALESCE(Status, '') AS S, COALESCE(Marja_TAXID, '') AS M, "
                               "COALESCE(btrim(EslahEbtal_Date), '') AS D FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})[0].split('|');
    note(QStringLiteral("record %1 (%2) to 'FAILED', and sent again").arg(id).arg(r[0]));
    advancedEditCall(m, id, r[0].trimmed(), false, QStringLiteral("FAILED"), QVariant(), r[1], r[2]);
    collectSubject(m, value("SELECT Mozo - 1 FROM tbl_Movadian WHERE ID = :id", {{"id", id}}).toInt());
    m.list->TIK_Factor(id, true);
    send(m);
  }
  void advancedEditCall(Machine& m, qint64 id, const QString& seen, bool remove, const QString& status,
                        const QVariant& serial, const QString& marja, const QString& date,
                        const QString& taxId = QString()) {
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_AdvanceEdit"));
    call.Arg("iID", id, "bigint").Arg("sSeen", seen, "text").Arg("bRemove", remove, "boolean")
        .Arg("sStatus", status, "text").Arg("iSerial", serial, "bigint").Arg("sMarja", marja, "text")
        .Arg("sDate", date, "text").Arg("sTaxID", taxId.isEmpty() ? QVariant() : QVariant(taxId), "text");
    call.Exec();
    const QString said = call.Scalar().toString();
    if (!said.isEmpty()) note(QStringLiteral("said: ") + said);
  }
  // The patterns the record edit gives: a sale, gold, export.
  static constexpr int kSale = 1, kGold = 3, kExport = 7;
  // The goods rows of a record's invoice, in order.
  QList<qint64> rowsOf(qint64 id) {
    QList<qint64> out;
    for (const QString& r : rows("SELECT D.ID FROM tbl_Factor_Detail AS D JOIN tbl_Movadian AS M ON M.FactorID = "
                                 "D.FactorID WHERE M.ID = :id ORDER BY D.ID",
                                 {{"id", id}}))
      out << r.toLongLong();
    return out;
  }
  // The gold or export editor of the rows window, which offers it only on a
  // record of that pattern, on a goods row of one such record (the first in
  // the earlier tables).
  void editRow(Machine& m, bool gold) {
    const QStringList ids = rows("SELECT ID FROM tbl_Movadian WHERE Olgo = :o ORDER BY ID", {{"o", gold ? kGold : kExport}});
    if (ids.isEmpty()) return note(gold ? QStringLiteral("no gold record") : QStringLiteral("no export record"));
    // (the earlier tables' draws, in the order they were made)
    if (m_table < 3) return fillFirstRow(m, ids[pick(int(ids.size()))].toLongLong(), gold, 1 + pick(9));
    const qint64 id = ids[pick(int(ids.size()))].toLongLong();
    const int n = 1 + pick(9);
    const QList<qint64> goodsRows = rowsOf(id);
    fillRow(m, id, goodsRows.isEmpty() ? 0 : goodsRows[pick(int(goodsRows.size()))], gold, n);
  }
  void fillFirstRow(Machine& m, qint64 id, bool gold, int n) {
    const QList<qint64> goodsRows = rowsOf(id);
    fillRow(m, id, goodsRows.isEmpty() ? 0 : goodsRows[0], gold, n);
  }
  // Row `row` of record id's invoice gets a wage (and its parts) of 1000 n, or
  // export figures of 10 n dollars; the rial value is the row's, as the window
  // gives it.
  void fillRow(Machine& m, qint64 id, qint64 row, bool gold, int n) {
    note(QStringLiteral("record %1 row %2: %3 %4").arg(id).arg(row).arg(gold ? 1000 * n : 10 * n).arg(gold ? "wage" : "dollars"));
    TServerCall call(m.dm->MainADOConnection, gold ? QStringLiteral("SP_MOVADIAN_EditGold")
                                                   : QStringLiteral("SP_MOVADIAN_EditSaderat"));
    call.Arg("iID", id, "bigint").Arg("iRowID", row, "bigint");
    if (gold)
      call.Arg("Ojrat", 1000 * n, "numeric").Arg("Sod", 500, "numeric").Arg("Amalkary", 0, "numeric")
          .Arg("GoldSum", 1000 * n + 500, "numeric").Arg("TaxOjrat", 100 * n, "numeric").Arg("VAT", 10, "numeric");
    else
      call.Arg("Vazn", "1.5", "numeric").Arg("Arz", 10 * n, "numeric").Arg("ArzKind", "USD", "text")
          .Arg("ArzRate", 500000, "numeric")
          // (no sale here has a discount of its own to spread over its rows)
          .Arg("ArzeshRiali", value("SELECT trunc(D.Tedad * D.Price) - COALESCE(D.GoodsDiscont, 0) "
                                    "FROM tbl_Factor_Detail AS D WHERE D.ID = :r",
                                    {{"r", row}}), "numeric")
          .Arg("ArzeshArzi", 10 * n, "numeric");
    call.Exec();
  }

  // ------------------------------------------------------------ the invoice window

  // The invoice window's save (TFactors::SaveOn) of the work table's rows, as
  // computer m: the number stored and what it said.
  qint64 saveInvoice(Machine& m, const salestest::Header& h, bool edit, QString& notice) {
    TFactorCall c;
    c.sYear = QString::number(h.year);
    c.TitleCode = h.title;
    c.IO = 2;
    c.User = 1;
    c.Day = TDateCls().GetTodayShamsiDate();
    c.Time = QStringLiteral("10:00");
    c.FactorTable = factorTable;
    c.DealerTable = dealerTable;
    TFactorSaveValues v;
    v.sFactor_Number = QString::number(h.number);
    v.sFactorDate = h.date;
    v.sFactorComment = h.comment;
    v.Hesab_K = QString::number(h.hk);
    v.Hesab_M = QString::number(h.hm);
    v.Hesab_T1 = QString::number(h.ht1);
    v.Hesab_T2 = QString::number(h.ht2);
    v.Taraf_K = QString::number(h.tk);
    v.Taraf_M = QString::number(h.tm);
    v.Taraf_T1 = QString::number(h.tt1);
    v.Taraf_T2 = QString::number(h.tt2);
    v.Anbar = QString::number(h.store);
    v.AnbarMaghsad = QStringLiteral("0");
    v.CostCode = QStringLiteral("0");
    v.PercentDiscont = QStringLiteral("0");
    v.TotalDiscont = QStringLiteral("0");
    v.bCalcTAX = h.calcTax;
    return TFactors::SaveOn(m.dm->MainADOConnection, c, edit, v, notice);
  }
  // The work table holds these rows only.
  void putWork(const QList<salestest::Row>& list) {
    exec("DELETE FROM " + factorSql);
    putRows(*fixture, factorSql, list);
  }
  Book* anySale() {
    std::vector<Book*> kept;
    for (Book& b : m_books)
      if (!b.deleted) kept.push_back(&b);
    return kept.empty() ? nullptr : kept[size_t(pick(int(kept.size())))];
  }
  // A sale an edit changed, as a user who takes an edit back picks it.
  Book* anyEditedSale() {
    std::vector<Book*> edited;
    for (Book& b : m_books)
      if (!b.deleted && !b.before.isEmpty()) edited.push_back(&b);
    return edited.empty() ? nullptr : edited[size_t(pick(int(edited.size())))];
  }
  // A new sale: in the earlier tables of a goods item of its own, else of one
  // to four of the shared goods; to one of the two buyers.
  void newSale(Machine& m) {
    Book b;
    QList<salestest::Row> list;
    if (m_table < 3) {
      b.goods = QStringLiteral("EO%1").arg(m_books.size() + 1);
      TADO().ExecuteSQLCmd(QStringLiteral("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, Tax, "
                                          "Price_1, ShenaseTAX) VALUES (:c, :n, 1, 1, 0, 1, 10, 0, :t)"),
                           m.dm->MainADOConnection,
                           {{"c", b.goods}, {"n", QStringLiteral("کالای آزمون ") + b.goods}, {"t", kGoodsTaxId}});
    }
    salestest::Header h;
    h.ht2 = chance(70) ? seeded::kPartyAli : seeded::kPartyAlpha;
    h.date = QStringLiteral("1403/02/%1").arg(1 + pick(20), 2, 10, QLatin1Char('0'));
    if (m_table < 3) {
      list << salestest::Row{b.goods, QString::number(1 + pick(5)), "210000"};
    } else {
      QStringList goods;
      for (const char* g : kPool) goods << QString::fromLatin1(g);
      for (int n = 1 + pick(4); n > 0; --n) {
        const QString g = goods.takeAt(pick(int(goods.size())));
        list << salestest::Row{g, QString::number(1 + pick(5)), QString::fromLatin1(kPrices[pick(3)])};
      }
    }
    QStringList said;
    for (const salestest::Row& r : list) said << QStringLiteral("%1 of %2 at %3").arg(r.tedad, r.goods, r.price);
    note(QStringLiteral("%1 to party %2 on %3").arg(said.join(", ")).arg(h.ht2).arg(h.date));
    putWork(list);
    QStringList goods;
    for (const salestest::Row& r : list) goods << r.goods;
    recordSave(b, goods);
    QString notice;
    b.n = saveInvoice(m, h, false, notice);
    b.party = int(h.ht2);
    b.f = factorID(b.n, 1);
    m_books.push_back(b);
    note(QStringLiteral("sale %1").arg(b.n));
    checkVat(b, QStringLiteral("the save"));
  }
  enum class Edit { Amounts, Description, Date, TakeOut, Swap, PutBack, TakeBack };
  // The goods rows of sale b in the books, in order.
  QList<Book::Row> rowsOfSale(const Book& b) {
    QList<Book::Row> out;
    for (const QString& r : rows("SELECT GoodsCode, trim_scale(Tedad) AS Q, trim_scale(Price) AS P FROM tbl_Factor_Detail "
                                 "WHERE FactorID = :f ORDER BY ID", {{"f", b.f.toLongLong()}}))
      out << Book::Row{r.section('|', 0, 0), r.section('|', 1, 1), r.section('|', 2, 2)};
    return out;
  }
  static QString rowsText(const QList<Book::Row>& list) {
    QStringList out;
    for (const Book::Row& r : list) out << r.goods + ' ' + r.qty + " at " + r.price;
    return out.join(", ");
  }
  // The work table's columns, as the invoice window loads a saved invoice into it.
  static QString workColumns() {
    return QStringLiteral("StoreCode, CostCode, GoodsCode, GoodsName, GoodsUnit, TedadFari, Tedad, Price, "
                          "PercentDiscont, GoodsDiscont, TAXGoods, OtherTAX, GoodsComment, Width, Length, Thickness, Area, "
                          "SADERAT_Vazn, SADERAT_Arz, SADERAT_ArzKind, SADERAT_ArzRate, SADERAT_ArzeshRiali, "
                          "SADERAT_ArzeshArzi, GOLD_Ojrat, GOLD_Sod, GOLD_Amalkary, GOLD_Sum, GOLD_TAXOjrat");
  }
  // Saved again from the invoice window: with another quantity, another
  // description only, or another date; in the newer tables loaded as the
  // window loads it, a row taken out, two rows swapped, or a row put back
  // (one an earlier edit took out, or another of the shared goods); the rest
  // as the books hold it.
  void editSale(Machine& m, Edit edit, Book* given = nullptr) {
    Book* b = given ? given : edit == Edit::TakeBack ? anyEditedSale() : anySale();
    if (!b) return note(QStringLiteral("no sale"));
    const QStringList found = rows("SELECT Factor_Date, Hesab_T2, COALESCE(FactorComment, '') AS C FROM tbl_Factor_Header "
                                   "WHERE FactorID = :f", {{"f", b->f.toLongLong()}});
    // (deleted on the other computer meanwhile)
    if (found.isEmpty()) return note(QStringLiteral("sale %1 is gone").arg(b->n));
    const QStringList head = found[0].split('|');
    salestest::Header h;
    h.number = b->n;
    h.date = head[0].trimmed();
    h.ht2 = head[1].toLongLong();
    h.comment = head[2];
    QString what;
    if (m_table < 3) {
      QList<salestest::Row> list;
      for (const QString& r : rows("SELECT GoodsCode, trim_scale(Tedad) AS Q, trim_scale(Price) AS P FROM tbl_Factor_Detail "
                                   "WHERE FactorID = :f ORDER BY ID", {{"f", b->f.toLongLong()}}))
        list << salestest::Row{r.section('|', 0, 0), r.section('|', 1, 1), r.section('|', 2, 2)};
      switch (edit) {
        case Edit::Amounts: list[0].tedad = QString::number(1 + pick(9)); break;
        case Edit::Description: h.comment = QStringLiteral("شرح %1").arg(pick(1000)); break;
        case Edit::Date: h.date = QStringLiteral("1403/02/%1").arg(1 + pick(28), 2, 10, QLatin1Char('0')); break;
        default: break;
      }
      what = QStringLiteral("quantity %1, %2, '%3'").arg(list[0].tedad, h.date, h.comment);
      putWork(list);
    } else {
      TServerCall fill(m.dm->MainADOConnection, QStringLiteral("SP_SAL_FillFactor"));
      fill.Arg("Factor_NUM", QString::number(b->n), "bigint").Arg("TitleCode", 1, "integer")
          .Arg("iYearCode", QString::number(seeded::kYear), "bigint").Arg("TEMPFactorTable", factorTable, "text")
          .Arg("TEMPDealer", dealerTable, "text")
          // rows a refused save left are dropped, as the user answers the window's question
          .Arg("bDropUnsaved", true, "boolean");
      fill.Exec();
      what = workEdit(*b, edit, h);
      if (what.isEmpty()) return;
    }
    note(QStringLiteral("sale %1: %2").arg(b->n).arg(what));
    const SaveSeen before = beforeSave(*b);
    const QList<Book::Row> was = rowsOfSale(*b);
    // the rates the save reckons at, as the sequence records them; a refused save changes nothing
    const Book kept = *b;
    recordSave(*b, rows("SELECT GoodsCode FROM " + factorSql + " ORDER BY ID"));
    QString notice;
    try {
      saveInvoice(m, h, true, notice);
    } catch (...) {
      *b = kept;
      throw;
    }
    if (rowsText(rowsOfSale(*b)) != rowsText(was)) b->before = was;
    afterSave(*b, before, notice);
  }
  // The edit of sale b's rows in the work table, as the window's grid makes
  // it; what it did (empty: nothing to do).
  QString workEdit(Book& b, Edit edit, salestest::Header& h) {
    QList<qint64> ids;
    QStringList goods;
    for (const QString& r : rows("SELECT ID, GoodsCode, trim_scale(Tedad) AS Q, trim_scale(Price) AS P FROM " + factorSql + " ORDER BY ID")) {
      ids << r.section('|', 0, 0).toLongLong();
      goods << r.section('|', 1, 1);
    }
    if (ids.isEmpty()) return QString();
    const auto rowText = [&](int i) {
      return value("SELECT GoodsCode || ' ' || trim_scale(Tedad)::text || ' at ' || trim_scale(Price)::text FROM " +
                       factorSql + " WHERE ID = :id",
                   {{"id", ids[i]}});
    };
    switch (edit) {
      case Edit::Amounts: {
        const int i = pick(int(ids.size()));
        const QString q = QString::number(1 + pick(9));
        exec("UPDATE " + factorSql + " SET Tedad = :q::numeric WHERE ID = :id", {{"q", q}, {"id", ids[i]}});
        return QStringLiteral("row %1 (%2) to quantity %3").arg(i + 1).arg(goods[i], q);
      }
      case Edit::Description:
        h.comment = QStringLiteral("شرح %1").arg(pick(1000));
        return QStringLiteral("description '%1'").arg(h.comment);
      case Edit::Date:
        h.date = QStringLiteral("1403/02/%1").arg(1 + pick(28), 2, 10, QLatin1Char('0'));
        return QStringLiteral("dated %1").arg(h.date);
      case Edit::TakeOut: {
        if (ids.size() < 2) {
          note(QStringLiteral("sale %1 has one row").arg(b.n));
          return QString();
        }
        const int i = pick(int(ids.size()));
        const QStringList r = rows("SELECT GoodsCode, trim_scale(Tedad) AS Q, trim_scale(Price) AS P FROM " + factorSql +
                                   " WHERE ID = :id", {{"id", ids[i]}})[0].split('|');
        b.taken << Book::Row{r[0], r[1], r[2]};
        const QString said = rowText(i);
        exec("DELETE FROM " + factorSql + " WHERE ID = :id", {{"id", ids[i]}});
        return QStringLiteral("row %1 (%2) taken out").arg(i + 1).arg(said);
      }
      case Edit::Swap: {
        if (ids.size() < 2) {
          note(QStringLiteral("sale %1 has one row").arg(b.n));
          return QString();
        }
        const int i = pick(int(ids.size()));
        const int j = (i + 1 + pick(int(ids.size()) - 1)) % int(ids.size());
        // two rows of the same quantity and price swapped only rename them at
        // the authority, which holds the rows in their order: no such swap
        if (rowText(i).section(' ', 1) == rowText(j).section(' ', 1)) {
          note(QStringLiteral("sale %1: rows %2 and %3 alike but for the goods").arg(b.n).arg(i + 1).arg(j + 1));
          return QString();
        }
        QList<qint64> order = ids;
        order.swapItemsAt(i, j);
        // written again in the new order, below the old rows, which then go
        for (qint64 id : order)
          exec("INSERT INTO " + factorSql + " (" + workColumns() + ") SELECT " + workColumns() + " FROM " + factorSql +
                   " WHERE ID = :id",
               {{"id", id}});
        exec("DELETE FROM " + factorSql + " WHERE ID <= :id", {{"id", *std::max_element(ids.begin(), ids.end())}});
        return QStringLiteral("rows %1 (%2) and %3 (%4) swapped").arg(i + 1).arg(goods[i]).arg(j + 1).arg(goods[j]);
      }
      case Edit::PutBack: {
        Book::Row r;
        if (!b.taken.isEmpty()) {
          r = b.taken.takeAt(pick(int(b.taken.size())));
        } else {
          QStringList free;
          for (const char* g : kPool)
            if (!goods.contains(QString::fromLatin1(g))) free << QString::fromLatin1(g);
          if (free.isEmpty()) {
            note(QStringLiteral("sale %1 has every goods item").arg(b.n));
            return QString();
          }
          r = {free[pick(int(free.size()))], QString::number(1 + pick(5)), QString::fromLatin1(kPrices[pick(3)])};
        }
        putRows(*fixture, factorSql, {salestest::Row{r.goods, r.qty, r.price}});
        return QStringLiteral("%1 of %2 at %3 put back").arg(r.qty, r.goods, r.price);
      }
      case Edit::TakeBack: {
        if (b.before.isEmpty()) {
          note(QStringLiteral("sale %1: no edit to take back").arg(b.n));
          return QString();
        }
        QList<salestest::Row> list;
        for (const Book::Row& r : b.before) {
          list << salestest::Row{r.goods, r.qty, r.price};
          for (qsizetype k = b.taken.size() - 1; k >= 0; --k)
            if (b.taken[k].goods == r.goods) b.taken.removeAt(k);
        }
        putWork(list);
        return QStringLiteral("back to %1").arg(rowsText(b.before));
      }
    }
    return QString();
  }
  // The sale of a correction the authority refused, as the user finds it
  // from the record's errors, back to what it was before its last edit.
  void takeBackRefused(Machine& m) {
    std::vector<Book*> refused;
    // (what F1 shows: the authority's refusal; the earlier tables read it off the packets)
    const QStringList f =
        m_table >= 8 ? rows("SELECT DISTINCT FactorID FROM tbl_Movadian WHERE Mozo = 2 AND btrim(Status) = 'FAILED' "
                            "AND strpos(COALESCE(Error, ''), :e) > 0 ORDER BY 1",
                            {{"e", refusalText()}})
                     : rows("SELECT DISTINCT M.FactorID FROM tbl_Movadian AS M WHERE M.Mozo = 2 AND M.Status = 'FAILED' "
                            "AND EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.MovadianID = M.ID AND "
                            "P.Decision = 'F') ORDER BY 1");
    for (Book& b : m_books)
      if (!b.deleted && !b.before.isEmpty() && f.contains(b.f)) refused.push_back(&b);
    if (refused.empty()) return note(QStringLiteral("no refused correction of an edited sale"));
    editSale(m, Edit::TakeBack, refused[size_t(pick(int(refused.size())))]);
  }
  // ------------------------------------------------------------ the roads that were rare

  // A road drawn as a whole: its own sends are neither stopped nor cut, nor
  // decided by the authority but as the road says.
  class OnRoad {
   public:
    explicit OnRoad(EventOrdersTest& t) : m_t(t), m_was(t.m_onRoad) { t.m_onRoad = true; }
    ~OnRoad() { m_t.m_onRoad = m_was; }
    OnRoad(const OnRoad&) = delete;
    OnRoad& operator=(const OnRoad&) = delete;

   private:
    EventOrdersTest& m_t;
    bool m_was;
  };

  // A sale's main record that may be sent (0: none), and the sale's.
  qint64 sendableMain(const Book& b) {
    return value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 1 AND " +
                     sendableSql("Status"),
                 {{"f", b.f.toLongLong()}})
        .toLongLong();
  }
  // A live sale whose main record may be sent, as the user finds one; else a
  // new sale, collected.
  std::pair<Book*, qint64> saleToSend(Machine& m) {
    std::vector<std::pair<Book*, qint64>> found;
    collectSubject(m, 0);
    for (Book& b : m_books)
      if (!b.deleted)
        if (const qint64 id = sendableMain(b)) found.emplace_back(&b, id);
    if (!found.empty()) return found[size_t(pick(int(found.size())))];
    newSale(m);
    collectSubject(m, 0);
    Book* b = &m_books.back();
    return {b, sendableMain(*b)};
  }
  // Record id sent alone from the list of its subject.
  void sendAlone(Machine& m, qint64 id) {
    collectSubject(m, value("SELECT COALESCE(Mozo, 1) - 1 FROM tbl_Movadian WHERE ID = :id", {{"id", id}}).toInt());
    m.list->ALLTIKs_OFF();
    m.list->TIK_Factor(id, true);
    note(QStringLiteral("record %1 sent").arg(id));
    send(m);
  }
  QString statusOf(qint64 id) {
    return value("SELECT btrim(COALESCE(Status, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
  }
  static bool waits(const QString& status) { return !sendable(status) && status.trimmed() != QLatin1String("SUCCESS"); }
  // Record id set to `status` in the advanced edit, as it shows it now, a tax id typed or not.
  void setByHand(Machine& m, qint64 id, const QString& status, const QString& taxId = QString()) {
    const QStringList r = rows("SELECT COALESCE(Status, '') AS S, COALESCE(Marja_TAXID, '') AS M, "
                               "COALESCE(btrim(EslahEbtal_Date), '') AS D FROM tbl_Movadian WHERE ID = :id",
                               {{"id", id}})
                              .value(0)
                              .split('|');
    if (r.size() < 3) return note(QStringLiteral("record %1 is gone").arg(id));
    note(QStringLiteral("record %1 (%2) to '%3'%4").arg(id).arg(r[0], status,
                                                                taxId.isEmpty() ? QString() : QStringLiteral(", tax id ") + taxId));
    advancedEditCall(m, id, r[0].trimmed(), false, status, QVariant(), r[1], r[2], taxId);
  }
  // Whether record id's packet waits in the authority's queue.
  bool queuedAtAuthority(qint64 id) {
    const std::string uid = value("SELECT btrim(COALESCE(UID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}})
                                .toStdString();
    const auto queued = fake->Queued();
    return std::any_of(queued.begin(), queued.end(), [&](const taxtest::PacketRecord& p) { return p.uid == uid; });
  }
  // The packet the authority queued for record id, decided.
  void authorityDecidesRecord(qint64 id, bool accept) {
    const std::string uid = value("SELECT btrim(COALESCE(UID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}})
                                .toStdString();
    observe();
    for (const taxtest::PacketRecord& p : fake->Queued())
      if (p.uid == uid) return decide(p, accept);
    note(QStringLiteral("record %1's packet is not in the authority's queue").arg(id));
  }

  // The commonest loss: a sale's main packet lost on its way (the authority
  // gives it a reference number and never holds it), the record let go by
  // the user (at once, or a day later as its way out says) and sent again,
  // under the same tax id, and the authority accepts it.
  void commonestLoss(Machine& m) {
    const OnRoad road(*this);
    const auto found = saleToSend(m);
    Book* b = found.first;
    const qint64 id = found.second;
    if (!id) return note(QStringLiteral("no main record to send"));
    note(QStringLiteral("sale %1, record %2; the authority loses the next packet").arg(b->n).arg(id));
    fake->LoseNextPacket();
    sendAlone(m, id);
    const QString was = statusOf(id);
    if (!waits(was)) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(was));
    if (chance(50)) advance(bookkeepersDay());
    setByHand(m, id, QStringLiteral("FAILED"));
    sendAlone(m, id);
    if (waits(statusOf(id))) authorityDecidesRecord(id, true);
  }
  // A main record sent while the authority queues what comes, set accepted
  // by hand (a slip of the mouse on the dialog, its own tax id in the box or
  // not) while its packet waits, then refused; or (refusedFirst) refused,
  // the refusal learnt, and then set accepted by hand.
  void handAcceptedThenRefused(Machine& m, bool refusedFirst) {
    const OnRoad road(*this);
    queue();
    // a send the authority decided meanwhile, or lost, is followed by another (three at most)
    qint64 id = 0;
    for (int attempt = 0; attempt < 3 && !id; ++attempt) {
      const auto found = saleToSend(m);
      if (!found.second) return note(QStringLiteral("no main record to send"));
      note(QStringLiteral("sale %1, record %2").arg(found.first->n).arg(found.second));
      sendAlone(m, found.second);
      if (!waits(statusOf(found.second)))
        note(QStringLiteral("record %1 is '%2'").arg(found.second).arg(statusOf(found.second)));
      else if (!queuedAtAuthority(found.second))
        note(QStringLiteral("record %1's packet is not in the authority's queue").arg(found.second));
      else id = found.second;
    }
    if (!id) return;
    if (refusedFirst) {
      authorityDecidesRecord(id, false);
      byHand([&] {
        const TMovadianInquiry r = m.list->ESTELAM_SORATHESAB(id);
        note(QStringLiteral("record %1: %2 -> %3").arg(id).arg(r.Before, r.After));
      });
    }
    const QString own = value("SELECT btrim(COALESCE(TAXID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    const QString typed = chance(50) ? own : QString();
    setByHand(m, id, QStringLiteral("SUCCESS"), typed);
    checkAcceptedByHand(id, typed);
    if (!refusedFirst) authorityDecidesRecord(id, false);
    // the next group inquiry learns it, or whatever asks it next
    if (chance(50)) inquireAll(m);
  }
  // A tax id typed in the advanced edit of a main record not accepted, set
  // accepted: of a record with its own tax id (ownTaxId) or one without; the
  // tax id the site shows its sale accepted under, a slip of one character
  // of a tax id its sale's main packets went under, or another sale's the
  // site shows.
  void typedTaxId(Machine& m, bool ownTaxId) {
    const QStringList ids = rows("SELECT M.ID FROM tbl_Movadian AS M JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID "
                                 "WHERE M.Mozo = 1 AND NOT " + acceptedSql("M.Status") + " AND (btrim(COALESCE(M.TAXID, "
                                 "'')) <> '') = :own ORDER BY M.ID",
                                 {{"own", ownTaxId}});
    if (ids.isEmpty()) {
      note(ownTaxId ? QStringLiteral("no main record with a tax id to set")
                    : QStringLiteral("no main record without a tax id to set"));
      // the other kind, then
      if (ownTaxId || !chance(50)) return;
      return typedTaxId(m, true);
    }
    acceptWithTypedTaxId(m, ids[pick(int(ids.size()))].toLongLong());
  }
  void acceptWithTypedTaxId(Machine& m, qint64 id) {
    const QString f = value("SELECT COALESCE(FactorID, 0) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    const QString own = value("SELECT btrim(COALESCE(TAXID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    note(own.isEmpty() ? QStringLiteral("record %1: a tax id typed, no tax id of its own").arg(id)
                       : QStringLiteral("record %1: a tax id typed over its own tax id %2").arg(id).arg(own));
    readEnqueued();
    QString site;
    for (const taxtest::PacketRecord& p : m_enqueued) {
      const auto sale = m_uidSale.find(p.uid);
      if (p.subject == 1 && p.state == taxtest::PacketState::Accepted && sale != m_uidSale.end() && sale->second == f)
        site = QString::fromStdString(p.taxid);
    }
    QStringList ours, others;
    for (const std::string& t : mainTaxIds(f)) ours << QString::fromStdString(t);
    // another sale's row of the site read by mistake: a tax id the site shows
    // (in the order of the tax ids, not of the packets' uids, drawn afresh each run)
    std::set<QString> elsewhere;
    for (const taxtest::PacketRecord& p : m_enqueued) {
      const auto sale = m_uidSale.find(p.uid);
      if (p.state == taxtest::PacketState::Accepted && sale != m_uidSale.end() && sale->second != f)
        elsewhere.insert(QString::fromStdString(p.taxid));
    }
    for (const QString& t : elsewhere) others << t;
    QString typed;
    const int roll = pick(100);
    if (roll < 40 && !site.isEmpty()) {
      typed = site;
    } else if (roll < 80 && !ours.isEmpty()) {
      // one character of it mistyped
      typed = ours[pick(int(ours.size()))];
      const int at = 10 + pick(int(typed.size()) - 10);
      const QChar was = typed[at];
      typed[at] = was == QLatin1Char('7') ? QLatin1Char('3') : QLatin1Char('7');
    } else if (!others.isEmpty()) {
      typed = others[pick(int(others.size()))];
    } else {
      return note(QStringLiteral("record %1: no tax id to type").arg(id));
    }
    setByHand(m, id, QStringLiteral("SUCCESS"), typed);
    checkAcceptedByHand(id, typed);
  }
  // A sale's main sent while the authority queues it, let go by hand before
  // its answer and the sale re-dated: the sale, the record and the first
  // packet's uid; none (said) when no record went so.
  struct LetGo {
    Book* b;
    qint64 id;
    std::string first;
  };
  std::optional<LetGo> queuedLetGoAndRedated(Machine& m) {
    queue();
    const auto found = saleToSend(m);
    Book* b = found.first;
    const qint64 id = found.second;
    if (!id) {
      note(QStringLiteral("no main record to send"));
      return std::nullopt;
    }
    note(QStringLiteral("sale %1, record %2").arg(b->n).arg(id));
    sendAlone(m, id);
    if (!waits(statusOf(id)) || !queuedAtAuthority(id)) {
      note(QStringLiteral("record %1 is '%2', not queued").arg(id).arg(statusOf(id)));
      return std::nullopt;
    }
    const std::string first =
        value("SELECT btrim(COALESCE(UID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}}).toStdString();
    setByHand(m, id, QStringLiteral("FAILED"));
    editSale(m, Edit::Date, b);
    return LetGo{b, id, first};
  }
  // A sale's main sent while the authority queues, let go by the user
  // before its answer, the sale re-dated and sent again (another day: another
  // tax id), that packet lost or queued; the record set accepted by hand
  // (a slip of the mouse, its own tax id in the box or not: the site shows
  // the first), at times the sale edited and its correction sent; then the
  // authority accepts the first packet and, at times, refuses the second;
  // the books learn it as they next ask.
  void redatedAndClaimed(Machine& m) {
    const OnRoad road(*this);
    const auto let = queuedLetGoAndRedated(m);
    if (!let) return;
    const auto& [b, id, first] = *let;
    const bool lose = chance(50);
    if (lose) {
      note(QStringLiteral("the authority loses the next packet"));
      fake->LoseNextPacket();
    }
    sendAlone(m, id);
    if (!waits(statusOf(id))) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(statusOf(id)));
    const QString own = value("SELECT btrim(COALESCE(TAXID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    const QString typed = chance(50) ? own : QString();
    setByHand(m, id, QStringLiteral("SUCCESS"), typed);
    checkAcceptedByHand(id, typed);
    if (chance(50)) {
      editSale(m, Edit::Amounts, b);
      if (chance(50)) sendSubject(m, 1);
    }
    observe();
    for (const taxtest::PacketRecord& p : fake->Queued())
      if (p.uid == first) decide(p, true);
    if (!lose && chance(50)) authorityDecidesRecord(id, false);
    if (chance(70)) inquireAll(m);
  }
  // A main sent while the authority queues it, let go, its sale re-dated and
  // edited and sent again under another tax id; the first packet accepted and
  // learnt while the record waits on the second; the record let go again by
  // hand, and the sale's description saved: what the first packet owes the
  // books is the hand's edit's, not that save's.
  void letGoOnceTheFirstIsLearnt(Machine& m) {
    const OnRoad road(*this);
    const auto let = queuedLetGoAndRedated(m);
    if (!let) return;
    const auto& [b, id, first] = *let;
    editSale(m, Edit::Amounts, b);
    sendAlone(m, id);
    if (!waits(statusOf(id))) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(statusOf(id)));
    observe();
    for (const taxtest::PacketRecord& p : fake->Queued())
      if (p.uid == first) decide(p, true);
    inquireAll(m);
    if (!waits(statusOf(id))) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(statusOf(id)));
    setByHand(m, id, QStringLiteral("FAILED"));
    editSale(m, Edit::Description, b);
  }
  // A main packet the authority keeps in its queue without finding it: a day
  // later the bookkeeper asks about the record (not found), lets it go, sends
  // it again under its tax id and retires the first packet as never received
  // (before the resend or after it), as the unanswered packets' window
  // offers; then the authority takes the first packet, and the second is
  // refused for its tax id when it comes to be decided (thenDeleted: at
  // once, learnt by a group inquiry while the inquiries by uid fail, and the
  // sale deleted).
  void unfoundRetired(Machine& m, bool thenDeleted) {
    const OnRoad road(*this);
    note(QStringLiteral("answering NOT_FOUND while queued"));
    fake->QueueInvoices("NOT_FOUND");
    const auto found = saleToSend(m);
    const qint64 id = found.second;
    if (!id) return note(QStringLiteral("no main record to send"));
    note(QStringLiteral("sale %1, record %2").arg(found.first->n).arg(id));
    sendAlone(m, id);
    if (!waits(statusOf(id)) || !queuedAtAuthority(id))
      return note(QStringLiteral("record %1 is '%2', not queued").arg(id).arg(statusOf(id)));
    const QString first = value("SELECT btrim(COALESCE(UID, '')) FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    advance(bookkeepersDay());
    byHand([&] {
      const TMovadianInquiry r = m.list->ESTELAM_SORATHESAB(id);
      note(QStringLiteral("record %1: %2 -> %3").arg(id).arg(r.Before, r.After));
    });
    if (!waits(statusOf(id))) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(statusOf(id)));
    setByHand(m, id, QStringLiteral("FAILED"));
    const bool retireFirst = chance(50);
    if (retireFirst) retireWhatWentAs(m, first);
    sendAlone(m, id);
    if (!retireFirst) retireWhatWentAs(m, first);
    observe();
    for (const taxtest::PacketRecord& p : fake->Queued())
      if (p.uid == first.toStdString()) decide(p, true);
    if (thenDeleted) {
      // the second refused as holding its tax id, learnt while the first
      // cannot be asked, and the sale deleted
      authorityDecidesRecord(id, true);
      note(QStringLiteral("the authority's inquiries by uid fail for a while"));
      inquiriesFail(1 + pick(3), true);
      inquireAll(m);
      return deleteSale(m, found.first);
    }
    if (chance(70)) authorityDecidesRecord(id, true);
    if (chance(70)) inquireAll(m);
  }
  // The packet that went as uid retired as never received, when the
  // unanswered packets' window lists it and offers it so.
  void retireWhatWentAs(Machine& m, const QString& uid) {
    const qint64 id = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_MovadianPacket WHERE btrim(UID) = :u", {{"u", uid}})
                          .toLongLong();
    const QList<TUnansweredPacket> seen = m.list->UnansweredPackets();
    const auto shown = std::find_if(seen.begin(), seen.end(), [&](const TUnansweredPacket& p) { return p.ID == id; });
    if (shown == seen.end()) return note(QStringLiteral("packet %1 is not listed").arg(id));
    if (!shown->RetireRefusal.isEmpty()) return note(QStringLiteral("packet %1 cannot be retired").arg(id));
    answers.answers = {true};
    const bool done = m.list->RetirePacket(id);
    answers.answers.clear();
    note(QStringLiteral("packet %1 retired as never received%2").arg(id).arg(done ? "" : " (refused)"));
  }
  // A main record whose packet waits (sent while the authority queues)
  // removed by hand, its sale collected anew (a main record without a tax
  // id), and that record set accepted by hand with a tax id typed.
  void removedAndAcceptedByHand(Machine& m) {
    const OnRoad road(*this);
    queue();
    const QStringList waiting = rows("SELECT ID FROM tbl_Movadian WHERE Mozo = 1 AND FactorID IS NOT NULL AND " +
                                     waitingSql("Status") + " ORDER BY ID");
    qint64 id = waiting.isEmpty() ? 0 : waiting[pick(int(waiting.size()))].toLongLong();
    if (!id) {
      const qint64 sendable = saleToSend(m).second;
      if (!sendable) return note(QStringLiteral("no main record to send"));
      sendAlone(m, sendable);
      if (!waits(statusOf(sendable))) return note(QStringLiteral("record %1 is '%2'").arg(sendable).arg(statusOf(sendable)));
      id = sendable;
    }
    const QString f = value("SELECT FactorID FROM tbl_Movadian WHERE ID = :id", {{"id", id}});
    note(QStringLiteral("record %1 of %2 removed by hand").arg(id).arg(saleName(f)));
    advancedEditCall(m, id, statusOf(id), true, statusOf(id), QVariant(), QString(), QString());
    collectSubject(m, 0);
    const qint64 anew = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 1 AND " +
                                  sendableSql("Status") + " AND btrim(COALESCE(TAXID, '')) = ''",
                              {{"f", f.toLongLong()}})
                            .toLongLong();
    if (!anew) return note(QStringLiteral("no new main record of %1").arg(saleName(f)));
    acceptWithTypedTaxId(m, anew);
  }
  // A live sale whose main record the authority accepted, as the user
  // finds one; else one sent now and accepted (the bookkeeper asks about it
  // once the authority decided it).
  Book* acceptedSale(Machine& m) {
    std::vector<Book*> accepted;
    // (one with nothing of it awaiting an answer: its edit is refused meanwhile)
    for (Book& b : m_books)
      if (!b.deleted && value("SELECT count(*) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 1 AND " +
                                  acceptedSql("Status") + " AND NOT EXISTS (SELECT 1 FROM tbl_Movadian AS W "
                                  "WHERE W.FactorID = :f AND " + waitingSql("W.Status") + ")",
                              {{"f", b.f.toLongLong()}}) != QLatin1String("0"))
        accepted.push_back(&b);
    if (!accepted.empty()) return accepted[size_t(pick(int(accepted.size())))];
    const auto found = saleToSend(m);
    if (!found.second) return nullptr;
    note(QStringLiteral("sale %1, record %2").arg(found.first->n).arg(found.second));
    sendAlone(m, found.second);
    if (waits(statusOf(found.second)) && queuedAtAuthority(found.second)) {
      authorityDecidesRecord(found.second, true);
      byHand([&] { m.list->ESTELAM_SORATHESAB(found.second); });
    }
    if (statusOf(found.second) != QLatin1String("SUCCESS")) {
      note(QStringLiteral("record %1 is '%2'").arg(found.second).arg(statusOf(found.second)));
      return nullptr;
    }
    return found.first;
  }
  // An accepted sale's amounts edited, its correction sent while the
  // authority queues what comes and refused; the bookkeeper reads why (F1,
  // after an inquiry) and, at times (takeBack), takes the edit back.
  void correctionRefused(Machine& m, bool takeBack) {
    const OnRoad road(*this);
    Book* b = acceptedSale(m);
    if (!b) return note(QStringLiteral("no accepted sale"));
    queue();
    editSale(m, Edit::Amounts, b);
    const qint64 id = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian WHERE FactorID = :f AND Mozo = 2 AND " +
                                sendableSql("Status"),
                            {{"f", b->f.toLongLong()}})
                          .toLongLong();
    if (!id) return note(QStringLiteral("sale %1: no correction to send").arg(b->n));
    sendAlone(m, id);
    if (!waits(statusOf(id))) return note(QStringLiteral("record %1 is '%2'").arg(id).arg(statusOf(id)));
    authorityDecidesRecord(id, false);
    byHand([&] {
      const TMovadianInquiry r = m.list->ESTELAM_SORATHESAB(id);
      note(QStringLiteral("record %1: %2 -> %3").arg(id).arg(r.Before, r.After));
    });
    if (takeBack && statusOf(id) == QLatin1String("FAILED")) editSale(m, Edit::TakeBack, b);
  }

  // Deleted from the invoice window (TFactors::DeleteOn), as computer m.
  void deleteSale(Machine& m, Book* b = nullptr) {
    if (!b) b = anySale();
    if (!b) return note(QStringLiteral("no sale"));
    note(QStringLiteral("sale %1").arg(b->n));
    observe();
    const qint64 last = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian").toLongLong();
    TFactorCall c;
    c.sYear = QString::number(seeded::kYear);
    c.TitleCode = 1;
    c.IO = 2;
    c.User = 1;
    c.Day = TDateCls().GetTodayShamsiDate();
    c.Time = QStringLiteral("11:00");
    c.FactorTable = factorTable;
    c.DealerTable = dealerTable;
    const QString notice = TFactors::DeleteOn(m.dm->MainADOConnection, c, QString::number(b->n));
    b->deleted = true;
    afterDelete(*b, last, notice);
  }
  // An import from the older product's company (its tax history) leaves a
  // second main record of a sale, never sent, with a serial of its own.
  void secondMain(Machine& m) {
    Book* b = anySale();
    if (!b) return note(QStringLiteral("no sale"));
    const qint64 serial = value("SELECT " + lastSerialSql() + " + 1 + :k", {{"k", pick(3)}}).toLongLong();
    note(QStringLiteral("sale %1, serial %2").arg(b->n).arg(serial));
    TADO().ExecuteSQLCmd(
        QStringLiteral("INSERT INTO tbl_Movadian (YearCode, FactorID, Factor_Num, Factor_Date, Serial, Mozo, KindSorat, "
                       "Olgo, Tasvieh, UID, Status, TAXID, Marja_TAXID, REFID, Ersal_Date, Ersal_Time, Peyman_Num) "
                       "SELECT H.YearCode, H.FactorID, H.Factor_Num, H.Factor_Date, :s, 1, 1, 1, 1, NULL, NULL, NULL, "
                       "NULL, NULL, NULL, NULL, NULL FROM tbl_Factor_Header AS H WHERE H.FactorID = :f"),
        m.dm->MainADOConnection, {{"s", serial}, {"f", b->f.toLongLong()}});
  }

  // ------------------------------------------------------------ the goods, parties and settings windows

  // The goods windows' save (TGoodsSave) of a goods item, one column given
  // anew, the rest as the window read them; as the computer acting now.
  void saveGoods(const QString& code, const QString& column, const QVariant& v) {
    const QString said = saveGoodsColumn(code, column, v);
    if (!said.isEmpty()) note(QStringLiteral("refused: ") + said);
  }
  void editGoods(Machine&, const char* column) {
    QString goods;
    if (m_table < 3) {
      Book* b = anySale();
      if (!b) return note(QStringLiteral("no sale"));
      goods = b->goods;
    } else {
      goods = QString::fromLatin1(kPool[pick(int(std::size(kPool)))]);
    }
    editGoodsItem(goods, column);
  }
  // Goods item `goods` saved with another name, VAT rate or tax id.
  void editGoodsItem(const QString& goods, const char* column) {
    const QString c = QString::fromLatin1(column);
    QVariant v;
    if (c == QLatin1String("CName")) {
      int& renamed = m_renamed.try_emplace(goods, 1).first->second;
      v = QStringLiteral("کالای آزمون %1 نام %2").arg(goods).arg(++renamed);
    } else if (c == QLatin1String("Tax")) {
      v = chance(50) ? 9 : 10;
    } else {
      v = chance(50) ? QString::fromLatin1(kGoodsTaxId) : QString::fromLatin1(kOtherGoodsTaxId);
    }
    note(QStringLiteral("%1 of %2: %3").arg(c, goods, v.toString()));
    saveGoods(goods, c, v);
  }
  // The parties book's save (TSecondTafsili) of a buyer with one box typed
  // anew, as the computer acting now: the window lists the buyer's group,
  // the user picks the buyer's row, edits it and saves.
  void saveParty(int party, const QString& column, const QString& v) {
    if (!savePartyColumn(party, column, v)) note(QStringLiteral("refused: ") + answers.last());
  }
  void editParty(Machine&, const char* column) { editPartyOf(0, column); }
  // Party `given` (0: either, as drawn) saved with another national id,
  // economic code (the company's alone) or postal code.
  void editPartyOf(int given, const char* column) {
    const QString c = QString::fromLatin1(column);
    const int party = c == QLatin1String("TAXShenaseMeli") ? seeded::kPartyAlpha
                      : given != 0                         ? given
                      : chance(50)                         ? seeded::kPartyAlpha
                                                           : seeded::kPartyAli;
    QString v;
    if (c == QLatin1String("TAXCodeMeli")) v = chance(50) ? "0012345678" : "0023456789";
    else if (c == QLatin1String("TAXShenaseMeli")) v = chance(50) ? "10101234567" : "10101234568";
    else v = party == seeded::kPartyAli ? (chance(50) ? "1234567890" : "1234567891") : (chance(50) ? "3134567890" : "3134567891");
    note(QStringLiteral("party %1: %2 %3").arg(party).arg(c, v));
    saveParty(party, c, v);
  }
  // The settings window's save (SP_MOVADIAN_SaveSetting): another key of the
  // taxpayer (registered at the authority in place of its old one once the
  // settings keep it), or the other taxpayer's fiscal id, which the server
  // refuses once one is set, saying that only the key may change, and
  // nothing of the settings changes.
  void editSettings(Machine& m, bool otherTaxpayer) {
    const std::string fiscal = otherTaxpayer ? kOtherFiscalId : kFiscalId;
    const bool renewed = otherTaxpayer ? false : !m_renewed;
    const taxtest::RsaKeyPair& k = otherTaxpayer ? otherKeys() : renewed ? renewedKeys() : *keys;
    note(QStringLiteral("fiscal id %1, %2 key").arg(QString::fromStdString(fiscal), renewed ? "a new" : "its first"));
    const QString settingsBefore = value("SELECT Yekta || '/' || md5(COALESCE(PrivateKey, '')) FROM tbl_MovadianSetting "
                                         "ORDER BY ID LIMIT 1");
    const QStringList s = rows("SELECT VerKind, OlgoDefault, TasviehDefault, COALESCE(CSR, '') AS C, COALESCE(CodeECO, '') AS E "
                               "FROM tbl_MovadianSetting ORDER BY ID LIMIT 1")[0].split('|');
    TServerCall call(m.dm->MainADOConnection, QStringLiteral("SP_MOVADIAN_SaveSetting"));
    call.Arg("Yekta", QString::fromStdString(fiscal), "text").Arg("VerKind", s[0].toInt(), "integer")
        .Arg("OlgoDefault", s[1].toInt(), "integer").Arg("TasviehDefault", s[2].toInt(), "integer")
        .Arg("NewKey", QString::fromStdString(k.privatePem), "text").Arg("CSR", s[3], "text")
        .Arg("CodeECO", s[4], "text");
    if (!otherTaxpayer) {
      call.Exec();
      fake->RegisterTaxpayer(fiscal, k.publicPem);
      m_renewed = renewed;
      return;
    }
    try {
      call.Exec();
      fault("settings", QStringLiteral("%1 saved the fiscal id %2 over the one set").arg(m.name, QString::fromStdString(fiscal)));
    } catch (const EConnectionLost&) {
      throw;
    } catch (const EDatabaseError& e) {
      if (e.sqlState() != QLatin1String("23514") || !persian(e.message()) ||
          !e.message().contains(QStringLiteral("کلید")))
        fault("settings", QStringLiteral("the fiscal id refused with %1: %2").arg(e.sqlState(), e.message()));
      else
        note(QStringLiteral("refused: ") + e.message());
    }
    const QString settingsAfter = value("SELECT Yekta || '/' || md5(COALESCE(PrivateKey, '')) FROM tbl_MovadianSetting "
                                        "ORDER BY ID LIMIT 1");
    if (settingsAfter != settingsBefore) fault("settings", QStringLiteral("a refused fiscal id changed the settings"));
  }

  // ------------------------------------------------------------ the authority

  void queue() {
    static const char* const answers[] = {"NOT_FOUND", "PENDING", "IN_PROGRESS"};
    const char* answer = answers[pick(3)];
    note(QStringLiteral("answering %1 while queued").arg(QString::fromLatin1(answer)));
    fake->QueueInvoices(answer);
  }
  void acceptQueue() {
    observe();
    // the order is drawn from the sequence's own generator
    std::mt19937 order(pickRaw());
    note(QStringLiteral("%1 packets").arg(fake->DecideShuffled(order, "SUCCESS").size()));
  }
  // The tax id a main record not sent yet is to go under (its serial, else
  // the next; its invoice's date at midday), accepted from elsewhere.
  void heldFromElsewhere(Machine& m) {
    const QStringList r = rows(
        "SELECT M.ID, COALESCE(M.Serial, " + lastSerialSql() + " + 1) AS S, btrim(H.Factor_Date) AS D, "
        "btrim((SELECT Yekta FROM tbl_MovadianSetting ORDER BY ID LIMIT 1)) AS Y "
        "FROM tbl_Movadian AS M JOIN tbl_Factor_Header AS H ON H.FactorID = M.FactorID "
        "WHERE COALESCE(M.Mozo, 1) = 1 AND " + sendableSql("M.Status") + " "
        "AND NOT EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P WHERE P.MovadianID = M.ID) ORDER BY M.ID");
    if (r.isEmpty()) return note(QStringLiteral("no main record to be sent"));
    const QStringList f = r[pick(int(r.size()))].split('|');
    const std::string taxid =
        tax::make_taxid(f[3].toStdString(), f[1].toLongLong(), tax::issue_time_ms(f[2].toStdString(), 12 * 3600 * 1000));
    note(QStringLiteral("record %1's serial %2 of %3: %4").arg(f[0], f[1], f[2], QString::fromStdString(taxid)));
    // the authority takes a tax id once: the other copy's packet is refused
    // when it holds one of ours under it already
    const auto enqueued = fake->Enqueued();
    if (std::any_of(enqueued.begin(), enqueued.end(), [&](const taxtest::PacketRecord& p) {
          return p.taxid == taxid && p.state == taxtest::PacketState::Accepted;
        }))
      return note(QStringLiteral("the authority holds a packet of ours under it: the other copy's is refused"));
    fake->AcceptFromElsewhere("elsewhere-" + std::to_string(++m_elsewhere), taxid, f[3].toStdString());
    (void)m;
  }
  void inquiryFails() {
    const bool byUid = chance(70);
    note(byUid ? QStringLiteral("by uid") : QStringLiteral("by reference number"));
    fake->FailNext(byUid ? FakeTaxAuthority::kByUid : FakeTaxAuthority::kByRef, 500, "<html><body>500</body></html>");
  }
  // the next n inquiries, of either kind or by uid only
  void inquiriesFail(int n, bool byUidOnly = false) {
    note(QStringLiteral("the next %1").arg(n));
    for (const char* path : {FakeTaxAuthority::kByUid, FakeTaxAuthority::kByRef})
      if (!byUidOnly || path == FakeTaxAuthority::kByUid)
        for (int i = 0; i < n; ++i) fake->FailNext(path, 500, "<html><body>500</body></html>");
  }
  void refuseConnections(bool refuse) {
    if (refuse == m_refusing) return note(QStringLiteral("as it was"));
    m_refusing = refuse;
    if (refuse) {
      fake->RefuseConnections();
      authorityUnreachable();
    } else {
      fake->Reopen();
    }
  }

  // ------------------------------------------------------------ the bookkeeper

  // A bookkeeper's day: a day and an hour in the earlier tables.
  qint64 bookkeepersDay() const { return m_table >= 3 ? 24 * 3600 + 17 * 61 : 25 * 3600; }
  // The records of a subject sent, every one that may be sent ticked; what
  // the send's summary and F1 tell is done: the figures a gold or export
  // record lacks filled in, an invoice's second main record removed when the
  // send refuses the duplicate.
  void bookkeeperSends(Machine& a, int subject) {
    collectSubject(a, subject);
    const TADOQuery& q = a.list->ADOQMovadian;
    bool any = false;
    for (int r = 0; r < q.RecordCount(); ++r)
      if (sendable(q.Value(r, q.FieldIndex("Status")).toString())) {
        a.list->TIK_Factor(q.Value(r, q.FieldIndex("ID")).toLongLong(), true);
        any = true;
      }
    if (!any) return;
    const qsizetype said = answers.entries.size();
    send(a);
    for (qsizetype i = said; i < answers.entries.size(); ++i)
      if (answers.entries[i].text.contains(QStringLiteral("صورت حساب تکراری"))) {
        removeSecondMains(a);
        break;
      }
    // F1 of each refused record: what it lacks, filled in
    static const QString lacksGold = QStringLiteral("مشخصات اجرت، سود و عملکاری طلا وارد نشده");
    static const QString lacksExport = QStringLiteral("مشخصات ارزی کالا وارد نشده");
    for (const QString& r : rows("SELECT ID, COALESCE(Error, '') AS E FROM tbl_Movadian WHERE Status = 'FAILED' ORDER BY ID")) {
      const qint64 id = r.section('|', 0, 0).toLongLong();
      const QString errors = r.section('|', 1);
      const bool gold = errors.contains(lacksGold), export_ = errors.contains(lacksExport);
      if (!gold && !export_) continue;
      for (const QString& row : rows(gold ? "SELECT D.ID FROM tbl_Factor_Detail AS D JOIN tbl_Movadian AS M ON "
                                            "M.FactorID = D.FactorID WHERE M.ID = :id AND COALESCE(D.GOLD_Sum, 0) = 0 "
                                            "ORDER BY D.ID"
                                          : "SELECT D.ID FROM tbl_Factor_Detail AS D JOIN tbl_Movadian AS M ON "
                                            "M.FactorID = D.FactorID WHERE M.ID = :id AND (COALESCE(D.SADERAT_Arz, 0) = 0 "
                                            "OR COALESCE(D.SADERAT_ArzeshRiali, 0) = 0 OR COALESCE(D.SADERAT_ArzRate, 0) "
                                            "= 0 OR COALESCE(D.SADERAT_Vazn, 0) = 0 OR COALESCE(D.SADERAT_ArzeshArzi, 0) "
                                            "= 0) ORDER BY D.ID",
                                       {{"id", id}}))
        fillRow(a, id, row.toLongLong(), gold, 1);
    }
    if (m_table >= 6) putRightAcceptedTaxIds(a);
  }
  // F1 of a follow-up refused as naming a main the authority does not hold,
  // of a sale whose main record was set accepted by hand: the cartable on the
  // authority's site shows the sale's main under another tax id, which the
  // bookkeeper types over the main record's own (F10).
  void putRightAcceptedTaxIds(Machine& a) {
    static const QString notHeld = QStringLiteral("صورتحساب مرجع یافت نشد");
    const auto enqueued = fake->Enqueued();
    const auto held = fake->Holdings();
    for (const QString& r : rows("SELECT DISTINCT M.ID, COALESCE(M.Status, '') AS S, M.TAXID, M.FactorID, "
                                 "COALESCE(M.Marja_TAXID, '') AS J, COALESCE(btrim(M.EslahEbtal_Date), '') AS D, "
                                 "F.Error FROM tbl_Movadian AS F JOIN tbl_Movadian AS M ON M.FactorID = F.FactorID "
                                 "AND M.Mozo = 1 AND " + acceptedSql("M.Status") + " WHERE F.Mozo IN (2, 3) AND "
                                 "btrim(F.Status) = 'FAILED' AND NULLIF(btrim(F.Marja_TAXID), '') = NULLIF(btrim(M.TAXID), '') "
                                 "ORDER BY M.ID")) {
      const QStringList f = r.split('|');
      if (!f.mid(6).join('|').contains(notHeld)) continue;
      QStringList site;
      for (const taxtest::Holding& h : held)
        for (const taxtest::PacketRecord& p : enqueued) {
          const auto sale = m_uidSale.find(p.uid);
          if (p.subject == 1 && p.taxid == h.taxid && sale != m_uidSale.end() && sale->second == f[3] &&
              !site.contains(QString::fromStdString(h.taxid)))
            site << QString::fromStdString(h.taxid);
        }
      // the site shows the record's own: nothing to put right
      if (site.contains(f[2])) continue;
      // the site may show the sale twice: a refusal says which one not to type
      for (const QString& t : site) {
        note(QStringLiteral("record %1's tax id put right as the site shows it: %2").arg(f[0], t));
        try {
          advancedEditCall(a, f[0].toLongLong(), f[1].trimmed(), false, f[1], QVariant(), f[4], f[5], t);
          break;
        } catch (const EDatabaseError& e) {
          if (!persian(e.message())) fault("error", QStringLiteral("refused in the advanced edit: ") + e.message());
          note(QStringLiteral("refused (%1): %2").arg(e.sqlState(), e.message()));
        }
      }
    }
  }
  // The send refuses while an invoice has two main records, and says to
  // remove the surplus one (F10): the one not accepted, else the one that
  // never went, else the newer.
  void removeSecondMains(Machine& a) {
    const QString order = QStringLiteral(" ORDER BY ") + acceptedSql("M.Status") +
                          QStringLiteral(", EXISTS (SELECT 1 FROM tbl_MovadianPacket AS P "
                                         "WHERE P.MovadianID = M.ID), M.ID DESC");
    for (const QString& r : rows("SELECT (array_agg(M.ID" + order + "))[1] AS I, (array_agg(COALESCE(M.Status, '')" +
                                 order + "))[1] AS S FROM tbl_Movadian AS M WHERE M.Mozo = 1 AND M.FactorID IN "
                                 "(SELECT FactorID FROM tbl_Movadian WHERE Mozo = 1 GROUP BY FactorID HAVING count(*) > 1) "
                                 "GROUP BY M.FactorID ORDER BY 1")) {
      note(QStringLiteral("record %1, a second main record, removed by hand").arg(r.section('|', 0, 0)));
      advancedEditCall(a, r.section('|', 0, 0).toLongLong(), r.section('|', 1), true, r.section('|', 1), QVariant(),
                       QString(), QString());
    }
  }
  // The waiting records' way out, as they say it: asked about (the group
  // inquiry of the list of waiting records); one whose packet the cartable on
  // the authority's site does not show a day after it left, set FAILED (F10).
  void bookkeeperAsks(Machine& a) {
    collectSubject(a, 0, 4);
    inquireAll(a);
    for (const QString& r : rows("SELECT ID, COALESCE(Status, '') AS S, COALESCE(UID, '') AS U, COALESCE(REFID, '') AS R "
                                 "FROM tbl_Movadian WHERE " + waitingSql("Status") + " ORDER BY ID")) {
      const std::string key = !r.section('|', 3, 3).isEmpty() ? keyOfRef(r.section('|', 3, 3).toStdString())
                                                               : r.section('|', 2, 2).toStdString();
      if (inPortal(key) || !dayOld(key)) continue;
      note(QStringLiteral("record %1 (%2) let go by hand: its packet is not in the cartable a day after it left")
               .arg(r.section('|', 0, 0), r.section('|', 1, 1)));
      setStatusByHand(a.dm->MainADOConnection, r.section('|', 0, 0).toLongLong(), r.section('|', 1, 1), "FAILED");
    }
  }
  // The unanswered packets' window: a packet the cartable on the authority's
  // site shows decided, asked about by hand (F3); one it does not show a
  // day after it left, retired after its question (which says to look there
  // first).
  void bookkeeperRetires(Machine& a) {
    observe();
    readEnqueued();
    for (const TUnansweredPacket& p : a.list->UnansweredPackets()) {
      const QStringList r = rows("SELECT CASE WHEN NotReceived = 1 THEN 2 ELSE Retired END, COALESCE(UID, '') AS U, "
                                 "COALESCE(REFID, '') AS R FROM tbl_MovadianPacket WHERE ID = :id",
                                 {{"id", p.ID}}).value(0).split('|');
      if (r.size() < 3) continue;
      const std::string key = !r[1].isEmpty() ? r[1].toStdString() : keyOfRef(r[2].toStdString());
      const taxtest::PacketRecord* there = atAuthority(key);
      if (m_table >= 8 && there &&
          (there->state == taxtest::PacketState::Accepted || there->state == taxtest::PacketState::Refused)) {
        note(QStringLiteral("packet %1 asked: the cartable shows it %2").arg(p.ID).arg(taxtest::StateName(there->state)));
        byHand([&] { a.list->AskPacket(p.ID); });
        continue;
      }
      if (!toRetire(p, r[0]) || inPortal(key) || !dayOld(key)) continue;
      answers.answers = {true};
      a.list->RetirePacket(p.ID);
      answers.answers.clear();
      const bool retired =
          value("SELECT Retired FROM tbl_MovadianPacket WHERE ID = :id", {{"id", p.ID}}) != QLatin1String("0");
      note(QStringLiteral("packet %1 %2: it is not in the cartable a day after it left")
               .arg(p.ID)
               .arg(retired ? QStringLiteral("retired") : QStringLiteral("not retired (") + answers.last() + ')'));
      // refused, it may say what to do instead: its record set FAILED (F10)
      if (!retired && !answers.entries.isEmpty() &&
          answers.last().contains(QStringLiteral("«ویرایش پیشرفته صورت حساب» (F10) FAILED"))) {
        const QStringList rec = rows("SELECT M.ID, COALESCE(M.Status, '') AS S FROM tbl_Movadian AS M "
                                     "JOIN tbl_MovadianPacket AS P ON P.MovadianID = M.ID WHERE P.ID = :id",
                                     {{"id", p.ID}}).value(0).split('|');
        if (rec.size() < 2) continue;
        note(QStringLiteral("record %1 (%2) set FAILED by hand, as it says").arg(rec[0], rec[1]));
        attempt(a, [&] { setStatusByHand(a.dm->MainADOConnection, rec[0].toLongLong(), rec[1], "FAILED"); });
      }
    }
  }
  // What is left for the bookkeeper: the authority's queue, the records
  // waiting or to be sent, the packets the unanswered packets' window lists
  // not retired. Empty when nothing is.
  QStringList left() {
    QStringList out;
    if (!fake->Queued().empty()) out << QStringLiteral("%1 packets queued at the authority").arg(fake->Queued().size());
    for (const QString& r : rows("SELECT 'record ' || ID || ' (' || COALESCE(Status, '') || ')' FROM tbl_Movadian WHERE " +
                                 waitingSql("Status") + " OR " + sendableSql("Status") + " ORDER BY ID"))
      out << r;
    for (const TUnansweredPacket& p : m_a.list->UnansweredPackets())
      if (toRetire(p, value("SELECT CASE WHEN NotReceived = 1 THEN 2 ELSE Retired END FROM tbl_MovadianPacket "
                            "WHERE ID = :id", {{"id", p.ID}})))
        out << QStringLiteral("packet %1 listed unanswered, not retired (%2)").arg(p.ID).arg(packetFate(p.ID));
    return out;
  }
  // Whether a packet the window lists is still the bookkeeper's to retire,
  // by its retirement (0 none, 1 set aside, 2 as never received): not retired,
  // or set aside while nothing needed it and listed as needed again since.
  static bool toRetire(const TUnansweredPacket& p, const QString& retired) {
    return retired == QLatin1String("0") || (retired == QLatin1String("1") && !p.Need.isEmpty());
  }
  // What became of packet id at the authority, by its own log.
  QString packetFate(qint64 id) {
    const std::string uid = value("SELECT COALESCE(UID, '') FROM tbl_MovadianPacket WHERE ID = :id", {{"id", id}})
                                .toStdString();
    const taxtest::PacketRecord* p = atAuthority(uid);
    if (!p) return QStringLiteral("never reached the authority");
    if (p->state == taxtest::PacketState::Lost) return QStringLiteral("lost by the authority");
    return QStringLiteral("%1 by the authority").arg(taxtest::StateName(p->state));
  }
  // The authority decides everything (what it was to do wrong and has not
  // done yet is forgotten); the bookkeeper, a day at a time, on either
  // computer in turn, sends every record that may be sent and does what the
  // screens tell, until nothing is left. Two more of the bookkeeper's days
  // then ask nothing by themselves: no packet is asked for ever (the
  // authority has decided what it holds; what it lost never gets an answer).
  void settle() {
    note(QStringLiteral("settle"));
    m_settling = true;
    ++m_indent;
    fake->ForgetFaults();
    if (m_refusing) fake->Reopen();
    m_refusing = false;
    fake->DecideAtOnce();
    const auto day = [&](int n, const char* what) {
      Machine& a = n % 2 ? m_a : m_b;
      advance(bookkeepersDay());
      note(QStringLiteral("%1 %2, on %3").arg(QString::fromLatin1(what)).arg(n).arg(a.name));
      ++m_indent;
      observe();
      fake->DecideAll("SUCCESS");
      for (int subject = 0; subject < 3; ++subject) attempt(a, [&] { bookkeeperSends(a, subject); });
      attempt(a, [&] { bookkeeperAsks(a); });
      if (n > 0) attempt(a, [&] { bookkeeperRetires(a); });
      --m_indent;
      checkStep();
    };
    bool settled = false;
    for (int n = 1; n <= 10 && !settled; ++n) {
      day(n, "day");
      settled = left().isEmpty();
    }
    if (!settled) fault("unsettled", QStringLiteral("left after ten days: ") + left().join("; "));
    if (m_table >= 8) {
      std::set<std::string> asked;
      day(0, "a day after");
      m_roundAsks = &asked;
      day(0, "two days after");
      m_roundAsks = nullptr;
      for (const std::string& key : asked)
        fault("asked for ever", QStringLiteral("packet %1 asked by a round by itself two days after the books settled "
                                               "(%2)").arg(QString::fromStdString(key), uidFate(key)));
    }
    --m_indent;
  }
  QString uidFate(const std::string& key) {
    const taxtest::PacketRecord* p = atAuthority(key);
    if (!p) return QStringLiteral("it never reached the authority");
    if (p->state == taxtest::PacketState::Lost) return QStringLiteral("the authority lost it: no answer ever comes");
    return QStringLiteral("%1 by the authority").arg(taxtest::StateName(p->state));
  }

  // ------------------------------------------------------------ a sequence

  // The newer tables' shared goods, the computer whose clock is wrong, and
  // an authority that queues what comes, as the real one does, and decides
  // it as the sequence goes on.
  void newerWorld() {
    for (size_t i = 0; i < std::size(kPool); ++i)
      exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, G3Code, UnitCode, Tax, Price_1, ShenaseTAX) "
           "VALUES (:c, :n, 1, 1, 0, 1, :r, 0, :t)",
           {{"c", QString::fromLatin1(kPool[i])}, {"n", QStringLiteral("کالای آزمون ") + QString::fromLatin1(kPool[i])},
            {"r", chance(50) ? 9 : 10}, {"t", chance(70) ? kGoodsTaxId : kOtherGoodsTaxId}});
    Machine& wrong = chance(50) ? m_a : m_b;
    const qint64 sign = chance(50) ? 1 : -1;
    wrong.clockOff = chance(50) ? sign * ((1 + pick(4)) * 24 * 3600 + 61 * pick(60)) : sign * 365 * 24 * 3600;
    note(QStringLiteral("%1's clock is %2 hours %3").arg(wrong.name).arg(std::abs(wrong.clockOff) / 3600.0, 0, 'f', 1)
             .arg(sign > 0 ? "ahead" : "behind"));
    // KELVARO_TAX_CLOCKS=right: the same sequence with both clocks right, to tell what the wrong one does
    if (qEnvironmentVariable("KELVARO_TAX_CLOCKS") == QLatin1String("right")) {
      wrong.clockOff = 0;
      note(QStringLiteral("(set right)"));
    }
    queue();
  }

  // Steps 1..steps of seed (those in `only` when it is not empty).
  void sequence(quint32 seed, int steps, const QSet<int>& only) {
    const auto reseed = [&](int step) {
      std::seed_seq s{seed, quint32(step)};
      m_rng.seed(s);
    };
    reseed(0);
    note(QStringLiteral("0. the books' first sales"));
    ++m_indent;
    if (m_table >= 3) newerWorld();
    for (int i = 0; i < 3; ++i) attempt(m_a, [&] { newSale(m_a); });
    --m_indent;
    for (int step = 1; step <= steps; ++step) {
      if (!only.isEmpty() && !only.contains(step)) continue;
      reseed(step);
      syncClocks();
      const Event& e = draw(false);
      Machine& m = chance(50) ? m_a : m_b;
      note(QStringLiteral("%1.").arg(step));
      ++m_indent;
      run(e, m);
      if (m_table >= 3) authorityMayDecide();
      --m_indent;
      if (m_paused) note(QStringLiteral("  (pauses %1 ms)").arg(m_paused));
      m_paused = 0;
      checkStep();
    }
    for (Machine* m : {&m_a, &m_b})
      if (m->dropped) reconnect(*m, false);
    checkWaysOut();
    settle();
    checkStep();
    checkTheAuthorityHoldsTheBooks();
    if (m_table >= 7) lastLook();
  }
  // Once the authority holds the books, the bookkeeper asks by hand each
  // packet the unanswered packets' window still lists that the cartable on
  // the authority's site shows decided: what the books learn so writes
  // nothing, since the authority holds what they say.
  void lastLook() {
    if (!m_faults.isEmpty()) return;
    note(QStringLiteral("the last look"));
    ++m_indent;
    const qint64 last = value("SELECT COALESCE(MAX(ID), 0) FROM tbl_Movadian").toLongLong();
    attempt(m_a, [&] {
      readEnqueued();
      for (const TUnansweredPacket& p : m_a.list->UnansweredPackets()) {
        const std::string uid =
            value("SELECT COALESCE(UID, '') FROM tbl_MovadianPacket WHERE ID = :p", {{"p", p.ID}}).toStdString();
        const bool decided = std::any_of(m_enqueued.begin(), m_enqueued.end(), [&](const taxtest::PacketRecord& q) {
          return q.uid == uid && (q.state == taxtest::PacketState::Accepted || q.state == taxtest::PacketState::Refused);
        });
        if (!decided) continue;
        byHand([&] {
          const TMovadianResult r = m_a.list->AskPacket(p.ID);
          note(QStringLiteral("packet %1: accepted %2, refused %3").arg(p.ID).arg(r.PacketsAccepted).arg(r.PacketsRefused));
        });
      }
    });
    for (const QString& r : rows("SELECT 'record ' || ID || ' (' || CASE Mozo WHEN 2 THEN 'a correction' WHEN 3 THEN "
                                 "'a cancellation' ELSE 'a main' END || ' of invoice ' || FactorID || ')' "
                                 "FROM tbl_Movadian WHERE ID > :l ORDER BY ID",
                                 {{"l", last}}))
      fault("needless correction", r + QStringLiteral(" written on learning a decision of an authority that holds the books"));
    --m_indent;
    checkStep();
  }

  bool m_renewed = false;  // the settings keep the taxpayer's new key
  int m_elsewhere = 0;  // the packets sent from another copy of the books
  std::map<QString, int> m_renamed;  // a goods item: its names so far
};

TEST_P(EventOrdersTest, TheAuthorityEndsHoldingTheBooks) {
  const OrdersRun given = GetParam();
  QSet<int> only;
  const QString onlyText =
      *given.only ? QString::fromLatin1(given.only) : qEnvironmentVariable("KELVARO_TAX_ONLY");
  for (const QString& s : onlyText.split(',', Qt::SkipEmptyParts)) only.insert(s.trimmed().toInt());
  m_table = given.table;
  sequence(given.seed, given.steps, only);
  QStringList env;
  if (!onlyText.isEmpty()) env << QStringLiteral("KELVARO_TAX_ONLY=") + onlyText;
  if (given.table != kTable) env << QStringLiteral("KELVARO_TAX_TABLE=%1").arg(given.table);
  if (!m_faults.isEmpty()) ADD_FAILURE() << report(given.seed, given.steps, env.join(' ')).toStdString();
  // KELVARO_TAX_SHOW: what a sequence did, also when it holds
  else if (qEnvironmentVariableIsSet("KELVARO_TAX_SHOW")) std::cout << report(given.seed, given.steps, env.join(' ')).toStdString();
}

std::string runName(const testing::TestParamInfo<OrdersRun>& info) {
  std::string only = info.param.only;
  std::replace(only.begin(), only.end(), ',', '_');
  return "seed_" + std::to_string(info.param.seed) + "_steps_" + std::to_string(info.param.steps) +
         (only.empty() ? std::string() : "_only_" + only) +
         (info.param.table == kTable ? std::string() : "_table_" + std::to_string(info.param.table));
}

// Sequences that show a fault of the code not mended yet, each cut to the
// fewest steps that still show it: not run by the suite until it is mended,
// then moved to fixedRuns(). Run them with
//   taxsubmit_tests --gtest_also_run_disabled_tests --gtest_filter='DISABLED_Open/*'
std::vector<OrdersRun> openRuns() {
  return {
  };
}

INSTANTIATE_TEST_SUITE_P(Fixed, EventOrdersTest, testing::ValuesIn(fixedRuns()), runName);
INSTANTIATE_TEST_SUITE_P(DISABLED_Open, EventOrdersTest, testing::ValuesIn(openRuns()), runName);
INSTANTIATE_TEST_SUITE_P(Range, EventOrdersTest, testing::ValuesIn(rangeRuns()), runName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EventOrdersTest);

}  // namespace
