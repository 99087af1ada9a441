// Writes, on standard output, a psql script that fills an empty company
// database with a realistic chart of accounts and one financial year of
// vouchers. All rows go through COPY, so a million voucher lines load in
// seconds. Pipe it into psql:
//   bench_ledger_generate --vouchers 100000 --lines 1000000 | psql -d DB -v ON_ERROR_STOP=1
// The output is deterministic for a given size and seed.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The defaults average ten lines per voucher. yearCode and yearName have no command-line switch,
// so changing the year means changing them here.
struct Options {
  long vouchers = 100000;
  long lines = 1000000;
  int parties = 5000;
  long goods = 100000;
  int yearCode = 1;
  int yearName = 1405;
  uint64_t seed = 20261212;
};

// xorshift64*: fast and reproducible across platforms.
struct Rng {
  // The state must stay non-zero: the shifts and xors in next() map zero to zero, and the
  // generator would return 0 forever. That is why seed 0 is replaced by 1.
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed ? seed : 1) {}
  // The multiplication scrambles the returned value and is not fed back into the state. Adding,
  // removing or moving a call changes the rows generated after it, because one generator is shared
  // by the whole run.
  uint64_t next() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ULL;
  }
  // Result is 0 to n - 1. n must be positive, since 0 would be a division by zero; the unsigned
  // modulo keeps the result non-negative.
  long below(long n) { return long(next() % uint64_t(n)); }
  // Keeps the top 53 bits, as many as a double holds exactly, so the result is at least 0 and
  // strictly below 1.
  double unit() { return double(next() >> 11) / double(1ULL << 53); }
};

// One combination of codes that a voucher line can be posted to. A 0 in taf1 or taf2 means there
// is no detail at that level, and it is written to the line as 0, not as null.
struct Account {
  int kol;
  int moeen;
  long long taf1;
  long long taf2;
};

// Solar date of the given day of the year (0-based): six months of 31 days,
// five of 30, then Esfand.
std::string solarDate(int year, int dayOfYear) {
  int month = 1, d = dayOfYear;
  // Takes off whole months until the rest fits. Day 186 loses six times 31 and gives 07/01; day
  // 364 then loses five times 30, leaving 28, which gives 12/29. The loop stops at month 12, so
  // the last month takes whatever remains.
  while (month < 12) {
    const int len = month <= 6 ? 31 : 30;
    if (d < len) break;
    d -= len;
    ++month;
  }
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", year, month, d + 1);
  return buf;
}

void usage() {
  std::fprintf(stderr,
               "usage: bench_ledger_generate [--vouchers N] [--lines M] [--parties P] [--goods G] [--seed S]\n"
               "  writes a psql script (COPY) filling an empty company database\n");
}

// The order is significant: index plus 11 becomes the account code, and main refers to codes 11,
// 12, 17, 24, 28 and 32 by number. Inserting or moving a name would shift those special accounts
// onto other names.
const char* kolNames[] = {
    "موجودی نقد و بانک", "حساب ها و اسناد دریافتنی", "موجودی کالا", "پیش پرداخت ها", "دارایی های ثابت",
    "سرمایه گذاری ها", "حساب ها و اسناد پرداختنی", "پیش دریافت ها", "ذخایر", "تسهیلات مالی",
    "سرمایه", "اندوخته ها", "سود و زیان انباشته", "فروش", "برگشت از فروش و تخفیفات", "خرید",
    "بهای تمام شده", "هزینه های اداری", "هزینه های فروش", "هزینه های مالی", "درآمدهای متفرقه",
    "مالیات بر ارزش افزوده", "حقوق و دستمزد", "استهلاک", "هزینه های تولید"};

// The goods catalog: three group levels, a few units and stores, and G goods
// items whose names combine a product, a brand and a size (some written with
// the Arabic kaf and yeh, as imported catalogs are), one in fifty deactivated.
void writeGoods(std::FILE* out, Rng& rng, long goods) {
  // With no goods, the units, stores and groups are left out too, and no random numbers are drawn.
  if (goods == 0) return;
  static const char* products[] = {"شیر", "ماست", "پنیر", "کره", "دوغ", "بیسکویت", "کیک", "شکلات", "چای", "قهوه",
                                   "برنج", "روغن", "شکر", "نمک", "ماکارونی", "رب گوجه", "کنسرو ماهی", "آب معدنی",
                                   "نوشابه", "دستمال کاغذی", "صابون", "شامپو", "مایع ظرفشویی", "پودر لباسشویی",
                                   "خودکار", "دفتر", "لامپ", "باتری", "کابل", "پیچ"};
  static const char* brands[] = {"کاله", "میهن", "پگاه", "دامداران", "گلستان", "شیرین عسل", "زر ماکارون", "لادن",
                                 "فامیلا", "مینو", "سحر", "پارس", "البرز", "آریا", "کیان"};
  static const char* sizes[] = {"۲۰۰ گرمی", "۵۰۰ گرمی", "یک کیلویی", "یک لیتری", "بسته ۱۰ عددی", "کوچک", "بزرگ",
                                "خانواده", "اقتصادی", "ویژه"};
  const int nProducts = int(sizeof products / sizeof products[0]);
  const int nBrands = int(sizeof brands / sizeof brands[0]);
  const int nSizes = int(sizeof sizes / sizeof sizes[0]);
  std::fprintf(out, "INSERT INTO tbl_Units (Code, CName, CodeTax) VALUES (2, 'کارتن', 0), (3, 'بسته', 0), "
                    "(4, 'کیلوگرم', 0) ON CONFLICT (Code) DO NOTHING;\n");
  std::fprintf(out, "INSERT INTO tbl_StoreHouse (Code, CName) VALUES (2, 'انبار فروشگاه'), (3, 'انبار شعبه') "
                    "ON CONFLICT (Code) DO NOTHING;\n");
  // Zeros mark the upper levels: g1-0-0 is a main group and g1-g2-0 a subgroup. That makes 10 + 50
  // + 200 = 260 rows, and the group codes drawn for the goods below must stay within these ranges.
  std::fprintf(out, "COPY tbl_GoodsGroup (G1Code, G2Code, G3Code, CName, IsService) FROM STDIN;\n");
  for (int g1 = 1; g1 <= 10; ++g1) {
    std::fprintf(out, "%d\t0\t0\tگروه %d\t0\n", g1, g1);
    for (int g2 = 1; g2 <= 5; ++g2) {
      std::fprintf(out, "%d\t%d\t0\tزیرگروه %d-%d\t0\n", g1, g2, g1, g2);
      for (int g3 = 1; g3 <= 4; ++g3) std::fprintf(out, "%d\t%d\t%d\tدسته %d-%d-%d\t0\n", g1, g2, g3, g1, g2, g3);
    }
  }
  std::fprintf(out, "\\.\n");
  std::fprintf(out,
               "COPY tbl_Goods (ID, Code, CName, G1Code, G2Code, G3Code, UnitCode, Unit2Code, UnitFormul, Tax, "
               "Price_1, Price_2, FaniNum, IsService, isACTIVE) FROM STDIN;\n");
  for (long i = 1; i <= goods; ++i) {
    const int p = int(rng.below(nProducts));
    std::string name = std::string(products[p]) + " " + brands[rng.below(nBrands)] + " " + sizes[rng.below(nSizes)];
    if (rng.below(10) == 0) {
      // an imported name: Arabic kaf (U+0643) and yeh (U+064A)
      std::string folded;
      // Works on bytes: kaf and yeh take two bytes in UTF-8, before and after the swap, so the
      // extra ++k skips the second byte. Other bytes are copied singly. On the last byte compare()
      // looks at just the one that is left, so it cannot read past the end.
      for (size_t k = 0; k < name.size(); ++k) {
        if (name.compare(k, 2, "\xDA\xA9") == 0) { folded += "\xD9\x83"; ++k; }
        else if (name.compare(k, 2, "\xDB\x8C") == 0) { folded += "\xD9\x8A"; ++k; }
        else folded += name[k];
      }
      name = folded;
    }
    // Prices run from 1,000 to 2,000,000 in steps of 1,000. Price_2 is written 5% lower, for
    // example 40,000 and 38,000.
    const long price = (1 + rng.below(2000)) * 1000;
    // The main group comes from the product index, so a product keeps the same main group under
    // all its brands and sizes, while the two lower levels are random. The running number i keeps
    // ID, code, name and technical number unique.
    std::fprintf(out, "%ld\tG%06ld\t%s %ld\t%d\t%d\t%d\t%d\t\\N\t\\N\t%d\t%ld\t%ld\tF-%ld\t0\t%d\n", i, i,
                 name.c_str(), i, 1 + p % 10, 1 + int(rng.below(5)), 1 + int(rng.below(4)), 1 + int(rng.below(4)),
                 rng.below(3) == 0 ? 10 : 0, price, price - price / 20, i, rng.below(50) == 0 ? 1 : 0);
  }
  std::fprintf(out, "\\.\n");
  // COPY supplies the IDs itself and so does not advance the sequence. Without this, the next
  // ordinary insert would be handed an ID that is already taken.
  std::fprintf(out, "SELECT setval(pg_get_serial_sequence('tbl_Goods', 'id'), %ld);\n", goods);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    // Consumes an option together with its value, moving i only when the name matches and a value
    // follows. An option given last without a value therefore matches nothing and ends in the
    // usage text.
    auto val = [&](const char* name) -> const char* {
      if (std::strcmp(argv[i], name) == 0 && i + 1 < argc) return argv[++i];
      return nullptr;
    };
    // Text that is not a number converts to 0. The check below rejects that for vouchers, lines
    // and parties, but for goods 0 is valid and means no catalog.
    if (const char* v = val("--vouchers")) o.vouchers = std::atol(v);
    else if (const char* v2 = val("--lines")) o.lines = std::atol(v2);
    else if (const char* v3 = val("--parties")) o.parties = std::atoi(v3);
    else if (const char* v4 = val("--seed")) o.seed = std::strtoull(v4, nullptr, 10);
    else if (const char* v5 = val("--goods")) o.goods = std::atol(v5);
    else {
      usage();
      return 2;
    }
  }
  // Two lines is the minimum because the last line of a voucher balances the ones before it.
  if (o.vouchers < 1 || o.lines < 2 * o.vouchers || o.parties < 10 || o.goods < 0) {
    std::fprintf(stderr, "need at least one voucher, two lines per voucher and ten parties\n");
    return 2;
  }
  Rng rng(o.seed);
  std::FILE* out = stdout;
  static char obuf[1 << 20];
  // Must come before the first write to the stream. The buffer is static because stdout still uses
  // it when the stream is closed at exit, after main has returned.
  std::setvbuf(out, obuf, _IOFBF, sizeof obuf);

  // The whole load is one transaction that stops at the first error, so a failed run leaves no
  // partly filled database.
  std::fprintf(out, "\\set ON_ERROR_STOP 1\nBEGIN;\n");
  const std::string yearStart = solarDate(o.yearName, 0), yearEnd = solarDate(o.yearName, 364);
  std::fprintf(out,
               "INSERT INTO tbl_FinancialYears (Code, YearName, Title, StartDate, EndDate) VALUES (%d, %d, "
               "'سال مالی %d', '%s', '%s') ON CONFLICT (Code) DO NOTHING;\n",
               o.yearCode, o.yearName, o.yearName, yearStart.c_str(), yearEnd.c_str());

  // ---- chart: 25 general accounts (codes 11..), 8-16 subsidiaries each.
  const int kolCount = int(sizeof kolNames / sizeof kolNames[0]);
  std::vector<Account> postable;        // every account a line may take
  std::vector<std::pair<int, int>> moeens;
  std::fprintf(out, "COPY tbl_Kol (Code, CName, iType, GroupCode) FROM STDIN;\n");
  for (int k = 0; k < kolCount; ++k)
    std::fprintf(out, "%d\t%s\t%d\t%d\n", 11 + k, kolNames[k], k >= 13 ? 1 : 0, 1 + k / 5);
  std::fprintf(out, "\\.\n");

  std::fprintf(out, "COPY tbl_Moeen (KolCode, Code, CName) FROM STDIN;\n");
  for (int k = 0; k < kolCount; ++k) {
    // Gives 8 to 16. The lower bound guarantees that subsidiaries 1 and 2, which are named by
    // number further down, exist under each general account.
    const int n = 8 + int(rng.below(9));
    for (int m = 1; m <= n; ++m) {
      moeens.push_back({11 + k, m});
      std::fprintf(out, "%d\t%d\t%s %d\n", 11 + k, m, kolNames[k], m);
    }
  }
  std::fprintf(out, "\\.\n");

  // First detail accounts under about a third of the subsidiaries. The first
  // subsidiary of "receivables" (12-1) and of "payables" (17-1) carry the
  // parties, 11-2 the banks, the general expenses (28-1) the "others" group.
  struct Taf1 {
    // A non-zero group means that lines on this account also carry a second detail code from that
    // group. The numbers match the rows of tbl_Second_Tafsili_Group below.
    int kol, moeen;
    long long code;
    int group;  // linked detail group, 0 for none
  };
  std::vector<Taf1> taf1s;
  for (auto [k, m] : moeens) {
    const bool parties = (k == 12 && m == 1) || (k == 17 && m == 1);
    const bool banks = k == 11 && m == 2;
    const bool others = k == 28 && m == 1;
    // Linked subsidiaries get exactly one first detail account, code 1, without a random draw; the
    // variety comes from the second detail codes.
    if (parties || banks || others) {
      taf1s.push_back({k, m, 1, parties ? 1 : banks ? 2 : 3});
      continue;
    }
    // Two out of three of the remaining subsidiaries stay without detail accounts and are posted
    // to directly; the others get 2 to 7.
    if (rng.below(3) != 0) continue;
    const int n = 2 + int(rng.below(6));
    for (int t = 1; t <= n; ++t) taf1s.push_back({k, m, t, 0});
  }
  std::fprintf(out, "COPY tbl_First_Tafsili (KolCode, MoeenCode, Code, CName) FROM STDIN;\n");
  for (const auto& t : taf1s) std::fprintf(out, "%d\t%d\t%lld\tتفصیلی %d-%d-%lld\n", t.kol, t.moeen, t.code, t.kol, t.moeen, t.code);
  std::fprintf(out, "\\.\n");

  std::fprintf(out,
               "COPY tbl_Second_Tafsili_Group (Code, CName, iType) FROM STDIN;\n"
               "1\tطرف حساب ها\t1\n2\tبانک ها\t2\n3\tسایر\t3\n\\.\n");
  // Second detail codes: parties 100001.., banks 200001.., others 300001...
  const int banks = 20, others = 200;
  std::fprintf(out, "COPY tbl_Second_Tafsili (Code, GroupCode, CName, Mobile, Address, Etebar) FROM STDIN;\n");
  // The code ranges stay apart as long as there are no more than 100,000 parties; one more would
  // reach 200001, the first bank.
  for (int p = 1; p <= o.parties; ++p)
    std::fprintf(out, "%d\t1\tطرف حساب %d\t0912%07d\tتهران، خیابان %d، پلاک %d\t%d\n", 100000 + p, p,
                 int(rng.below(10000000)), int(rng.below(300)), int(rng.below(200)), int(rng.below(50)) * 1000000);
  for (int b = 1; b <= banks; ++b) std::fprintf(out, "%d\t2\tبانک %d\t\\N\t\\N\t\\N\n", 200000 + b, b);
  for (int x = 1; x <= others; ++x) std::fprintf(out, "%d\t3\tسایر %d\t\\N\t\\N\t\\N\n", 300000 + x, x);
  std::fprintf(out, "\\.\n");

  std::fprintf(out, "COPY tbl_HesabRelation (KolCode, MoeenCode, Taf1Code, TafGroupCode) FROM STDIN;\n");
  for (const auto& t : taf1s)
    if (t.group) std::fprintf(out, "%d\t%d\t%lld\t%d\n", t.kol, t.moeen, t.code, t.group);
  std::fprintf(out, "\\.\n");

  std::fprintf(out, "COPY tbl_CostCenter (Code, CName) FROM STDIN;\n");
  for (int c = 1; c <= 10; ++c) std::fprintf(out, "%d\tمرکز هزینه %d\n", c, c);
  std::fprintf(out, "\\.\n");

  writeGoods(out, rng, o.goods);

  // Postable accounts, as the chart defines them.
  std::vector<Account> partyAccounts, bankAccounts, otherAccounts;
  // A subsidiary without first details is postable itself; one with details is postable only
  // through them. Accounts linked to a group are left out here, because they need a second detail
  // code and go into the three lists below.
  for (auto [k, m] : moeens) {
    bool hasTaf = false;
    for (const auto& t : taf1s)
      if (t.kol == k && t.moeen == m) {
        hasTaf = true;
        if (t.group == 0) postable.push_back({k, m, t.code, 0});
      }
    if (!hasTaf) postable.push_back({k, m, 0, 0});
  }
  // Two accounts are linked to the parties, so partyAccounts holds twice the number of parties:
  // first all receivables (12-1), then all payables (17-1). pick() depends on this order.
  for (const auto& t : taf1s) {
    if (t.group == 1)
      for (int p = 1; p <= o.parties; ++p) partyAccounts.push_back({t.kol, t.moeen, t.code, 100000 + p});
    if (t.group == 2)
      for (int b = 1; b <= banks; ++b) bankAccounts.push_back({t.kol, t.moeen, t.code, 200000 + b});
    if (t.group == 3)
      for (int x = 1; x <= others; ++x) otherAccounts.push_back({t.kol, t.moeen, t.code, 300000 + x});
  }
  // The busy accounts: cash (11-1), sales (24-1) and sale VAT (32-1); the
  // cash account is the busiest. Fractions of all lines.
  const Account cash{11, 1, 0, 0}, sales{24, 1, 0, 0}, vat{32, 1, 0, 0};
  // The random chart may have given a busy subsidiary first details, and then the bare code is not
  // postable. This returns the first postable match, for example 11-1-1 instead of 11-1.
  auto fixTaf = [&](Account a) {
    for (const auto& p : postable)
      if (p.kol == a.kol && p.moeen == a.moeen) return p;
    return a;
  };
  const Account busy[3] = {fixTaf(cash), fixTaf(sales), fixTaf(vat)};
  const double busyShare[3] = {0.10, 0.05, 0.03};

  // Draws the account for one line. The shares are cumulative: below 0.10 is cash, below 0.15
  // sales, below 0.18 VAT. The second draw divides the other 82%, so parties get about 37% of all
  // lines, banks 8%, others 4% and the plain accounts 33%. The last list also contains the busy
  // accounts, which lifts their real share slightly.
  auto pick = [&]() -> Account {
    const double u = rng.unit();
    if (u < busyShare[0]) return busy[0];
    if (u < busyShare[0] + busyShare[1]) return busy[1];
    if (u < busyShare[0] + busyShare[1] + busyShare[2]) return busy[2];
    const double v = rng.unit();
    if (v < 0.45) {
      // parties: a few hundred regular customers take most of the lines
      const long n = long(partyAccounts.size());
      // The regulars are the first 600 entries of the list. From 600 parties up these are all
      // receivables, so payables come only from the 30% drawn over the whole list.
      const long i = rng.unit() < 0.7 ? rng.below(std::min<long>(n, 600)) : rng.below(n);
      return partyAccounts[size_t(i)];
    }
    if (v < 0.55) return bankAccounts[size_t(rng.below(long(bankAccounts.size())))];
    if (v < 0.60) return otherAccounts[size_t(rng.below(long(otherAccounts.size())))];
    return postable[size_t(rng.below(long(postable.size())))];
  };

  // ---- vouchers: numbered in date order over the whole year; lines per
  // voucher vary in pairs around the mean so the total is exact.
  const long N = o.vouchers, M = o.lines;
  // Spreads the lines evenly, the remainder going to the first vouchers: 11 lines over 4 vouchers
  // give 3, 3, 3, 2.
  std::vector<int> lineCount(size_t(N), int(M / N));
  for (long i = 0; i < M % N; ++i) ++lineCount[size_t(i)];
  // Moves lines from the second voucher of a pair to the first. The sum stays the same, and both
  // keep at least two lines because room leaves two out. A pair of 10 and 10 has room 8 and can
  // end as 18 and 2. With an odd count the last voucher keeps its number.
  for (long i = 0; i + 1 < N; i += 2) {
    const int room = std::min(lineCount[size_t(i)], lineCount[size_t(i + 1)]) - 2;
    if (room <= 0) continue;
    const int d = int(rng.below(room + 1));
    lineCount[size_t(i)] += d;
    lineCount[size_t(i + 1)] -= d;
  }
  std::vector<std::string> dates(365);
  for (int d = 0; d < 365; ++d) dates[size_t(d)] = solarDate(o.yearName, d);

  static const char* comments[] = {"فروش نقدی", "خرید کالا", "دریافت وجه", "پرداخت وجه", "هزینه حمل",
                                   "واریز به بانک", "برداشت از بانک", "تسویه حساب", "پرداخت حقوق",
                                   "هزینه اجاره"};
  // Repetition sets the odds: 30% kind 1, 40% kind 2, 20% kind 3 and 10% kind 4.
  const int kindWeights[] = {1, 1, 1, 2, 2, 2, 2, 3, 3, 4};  // general, invoice, receipt, check

  std::fprintf(out,
               "COPY tbl_Document_Header (SanadID, YearCode, Sanad_Num, Sanad_Date, SanadComment, SanadKind, "
               "SanadTaraz, Editable, UserID_REG, DateTime_REG, Time_REG) FROM STDIN;\n");
  for (long i = 0; i < N; ++i) {
    // Multiplying before dividing spreads the vouchers over days 0 to 364 without ever going back,
    // so numbers and dates rise together. With 100,000 vouchers the last index, 99,999, gives day
    // 364.
    const std::string& date = dates[size_t(i * 365 / N)];
    const int kind = kindWeights[rng.below(10)];
    std::fprintf(out, "%ld\t%d\t%ld\t%s\tسند شماره %ld - %s\t%d\t1\t1\t1\t%s\t%02d:%02d\n", i + 1, o.yearCode,
                 i + 1, date.c_str(), i + 1, comments[rng.below(10)], kind, date.c_str(), 8 + int(rng.below(10)),
                 int(rng.below(60)));
  }
  std::fprintf(out, "\\.\n");

  std::fprintf(out,
               "COPY tbl_Document_Detail (ID, YearCode, SanadID, Kol, Moeen, FirstTaf, SecondTaf, CostCode, "
               "Comment, Bed, Bes) FROM STDIN;\n");
  long id = 0;
  for (long i = 0; i < N; ++i) {
    const int n = lineCount[size_t(i)];
    // Amounts are whole numbers, so the closing line can bring this to exactly zero.
    long long balance = 0;  // debit minus credit so far
    for (int j = 0; j < n; ++j) {
      const Account a = pick();
      long long bed = 0, bes = 0;
      if (j < n - 1) {
        const long long amount = (1 + rng.below(5000)) * 10000LL;
        // The first line is a debit, so a two-line voucher is one debit and an equal credit. Later
        // lines pick a side at random.
        if (j == 0 || rng.below(2) == 0) bed = amount; else bes = amount;
      } else if (balance > 0) {
        bes = balance;
      } else {
        bed = -balance;
      }
      balance += bed - bes;
      // Unlike the detail codes, a missing cost center is written as null, the \N of COPY. One
      // line in five gets a center from 1 to 10, the codes loaded above.
      char cost[8] = "\\N";
      if (rng.below(5) == 0) std::snprintf(cost, sizeof cost, "%d", 1 + int(rng.below(10)));
      std::fprintf(out, "%ld\t%d\t%ld\t%d\t%d\t%lld\t%lld\t%s\t%s %ld\t%lld\t%lld\n", ++id, o.yearCode, i + 1,
                   a.kol, a.moeen, a.taf1, a.taf2, cost, comments[rng.below(10)], i + 1, bed, bes);
    }
  }
  std::fprintf(out, "\\.\n");

  // Both sequences move past the explicit IDs, so the application's next voucher gets N + 1. id
  // holds the last line number written.
  std::fprintf(out,
               "SELECT setval('seq_DocumentID', %ld);\n"
               "SELECT setval(pg_get_serial_sequence('tbl_Document_Detail', 'id'), %ld);\n"
               "COMMIT;\n",
               N, id);
  std::fflush(out);
  // The summary goes to standard error, because standard output is the script that psql reads.
  std::fprintf(stderr, "generated %ld vouchers, %ld lines, %zu postable accounts, %d parties, %ld goods; busiest account %d-%d-%lld-%lld\n",
               N, id, postable.size() + partyAccounts.size() + bankAccounts.size() + otherAccounts.size(),
               o.parties, o.goods, busy[0].kol, busy[0].moeen, busy[0].taf1, busy[0].taf2);
  return 0;
}
