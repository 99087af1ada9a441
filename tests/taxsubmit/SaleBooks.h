#pragma once
// What the books say a sale's packets are to carry, as the randomized test of
// event orders records it itself: the goods rows by a plain read of the
// invoice's table, and what the sale says of its goods items (names, codes,
// the VAT rate its rows are reckoned at) and of its buyer as the test saw the
// catalogue and the parties book when they were fixed for it. None of it is
// read through the program's own functions, so a fault in what the program
// keeps, or in how it reads it, moves one side only. And how a tax invoice
// the authority received differs from it, member by member, in the words of
// the tax invoice's layout: goods rows in the invoice's order, the totals,
// the buyer in type 1 only, the gold figures in the gold pattern only, the
// export figures in the export pattern only.
#include <QString>
#include <QStringList>
#include <cmath>

#include <nlohmann/json.hpp>

namespace taxsubmittest {

// What a packet says of a goods item: its name, tax id and unit's tax code.
struct GoodsPrint {
  QString name, taxId, unit;
  bool operator==(const GoodsPrint&) const = default;
};

// What a packet of type 1 says of the buyer (the party's tax data).
struct BuyerPrint {
  QString personType, meli, shenase, posti, shobe;
  bool operator==(const BuyerPrint&) const = default;
};

// One goods row as the invoice's table holds it, numbers as text.
struct BookRow {
  QString goods, qty, price, discount, vat, other;
  QString goldWage, goldProfit, goldCommission, goldSum;
  QString weight, currency, currencyKind, currencyRate, rialValue, currencyValue;
};

// What one packet of a sale is to carry.
struct ExpectedInvoice {
  // the header's codes: type, pattern, subject, settlement (-1: whatever the
  // packet says, its cash or credit part then the bill)
  int kind = 1, pattern = 1, subject = 1, settlement = -1;
  QString discount = QStringLiteral("0");  // the invoice's own discount
  struct Row {
    BookRow book;
    GoodsPrint print;
    QString rate;  // the VAT rate its VAT is reckoned at
  };
  QList<Row> rows;
  BuyerPrint buyer;
};

namespace salebooks {

using ojson = nlohmann::ordered_json;

inline double number(const QString& s) { return s.trimmed().isEmpty() ? 0 : s.trimmed().toDouble(); }
inline double number(const ojson& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
  return std::nan("");
}
inline QString text(const ojson& v) {
  return v.is_string() ? QString::fromStdString(v.get<std::string>()).trimmed()
         : v.is_null() ? QString()
                       : QString::fromStdString(v.dump());
}
inline bool same(double a, double b) { return std::fabs(a - b) < 0.005; }
// A goods name as the tax invoice writes it: without the characters it drops.
inline QString invoiceName(const QString& name) {
  QString r = name;
  for (const QChar c : {QLatin1Char('*'), QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char('&'), QLatin1Char('-'),
                        QLatin1Char('"')})
    r.remove(c);
  return r.trimmed();
}

// The differences, one line each, between what `invoice` carries and `e`.
inline QStringList Differences(const ExpectedInvoice& e, const ojson& invoice) {
  QStringList out;
  const ojson header = invoice.value("header", ojson::object());
  const ojson body = invoice.value("body", ojson::array());
  const auto at = [](const ojson& o, const char* k) { return o.value(k, ojson()); };
  const auto code = [&](const char* k) { return at(header, k).is_number() ? int(at(header, k).get<double>()) : -1; };
  // a number the packet has, or null where the books have none
  const auto num = [&](const QString& where, const ojson& o, const char* k, const QString& books, bool present) {
    const ojson v = at(o, k);
    if (!present || books.trimmed().isEmpty()) {
      if (!v.is_null()) out << QStringLiteral("%1 %2: %3, the books none").arg(where, QString::fromLatin1(k), text(v));
      return;
    }
    if (!same(number(v), number(books)))
      out << QStringLiteral("%1 %2: %3, the books %4").arg(where, QString::fromLatin1(k), text(v), books.trimmed());
  };
  const auto word = [&](const QString& where, const ojson& o, const char* k, const QString& books) {
    if (text(at(o, k)) != books.trimmed())
      out << QStringLiteral("%1 %2: '%3', the books '%4'").arg(where, QString::fromLatin1(k), text(at(o, k)),
                                                                books.trimmed());
  };
  if (code("inty") != e.kind) out << QStringLiteral("type %1, the record's %2").arg(code("inty")).arg(e.kind);
  if (code("inp") != e.pattern) out << QStringLiteral("pattern %1, the record's %2").arg(code("inp")).arg(e.pattern);
  if (code("ins") != e.subject) out << QStringLiteral("subject %1, the record's %2").arg(code("ins")).arg(e.subject);
  if (e.settlement >= 0 && code("setm") != e.settlement)
    out << QStringLiteral("settlement %1, the record's %2").arg(code("setm")).arg(e.settlement);
  if (body.size() != size_t(e.rows.size())) {
    out << QStringLiteral("%1 rows, the books %2").arg(body.size()).arg(e.rows.size());
    return out;
  }
  const bool gold = code("inp") == 3, exported = code("inp") == 7;
  // the invoice's own discount spread over the rows by their amounts, the last row taking the rest
  double gross = 0, discounts = 0, afterAll = 0, vats = 0, others = 0, bill = 0, weights = 0, rials = 0, currencies = 0;
  QList<double> amounts;
  for (const ExpectedInvoice::Row& r : e.rows) {
    amounts << std::trunc(number(r.book.qty) * number(r.book.price));
    gross += amounts.back();
  }
  const double invoiceDiscount = number(e.discount);
  double shared = 0;
  for (int i = 0; i < e.rows.size(); ++i) {
    const ExpectedInvoice::Row& r = e.rows[i];
    const ojson& row = body[size_t(i)];
    const QString where = QStringLiteral("row %1 (%2)").arg(i + 1).arg(r.book.goods);
    double share = 0;
    if (invoiceDiscount != 0 && gross != 0)
      share = i + 1 == e.rows.size() ? invoiceDiscount - shared : std::trunc(invoiceDiscount * amounts[i] / gross);
    shared += share;
    const double discount = number(r.book.discount) + share, after = amounts[i] - discount;
    const double vat = std::trunc(number(r.book.vat)), other = number(r.book.other);
    word(where, row, "sstid", r.print.taxId);
    word(where, row, "sstt", invoiceName(r.print.name));
    word(where, row, "mu", r.print.unit);
    num(where, row, "am", r.book.qty, true);
    num(where, row, "fee", r.book.price, true);
    num(where, row, "prdis", QString::number(amounts[i], 'f', 0), true);
    num(where, row, "dis", QString::number(discount, 'f', 4), true);
    num(where, row, "adis", QString::number(std::trunc(after), 'f', 0), true);
    num(where, row, "vra", r.rate, true);
    num(where, row, "vam", QString::number(vat, 'f', 0), true);
    num(where, row, "odam", other == 0 ? QString() : r.book.other, true);
    num(where, row, "tsstam", QString::number(std::trunc(after + number(r.book.vat) + other), 'f', 0), true);
    num(where, row, "consfee", r.book.goldWage, gold);
    num(where, row, "spro", r.book.goldProfit, gold);
    num(where, row, "bros", r.book.goldCommission, gold);
    num(where, row, "tcpbs", r.book.goldSum, gold);
    num(where, row, "nw", r.book.weight, exported);
    num(where, row, "cfee", r.book.currency, exported);
    if (exported) word(where, row, "cut", r.book.currencyKind);
    else if (!at(row, "cut").is_null()) out << where + QStringLiteral(" cut: ") + text(at(row, "cut"));
    num(where, row, "exr", r.book.currencyRate, exported);
    num(where, row, "ssrv", r.book.rialValue, exported);
    num(where, row, "sscv", r.book.currencyValue, exported);
    discounts += discount;
    afterAll += after;
    vats += number(r.book.vat);
    others += other;
    bill += after + number(r.book.vat) + other;
    weights += number(r.book.weight);
    rials += number(r.book.rialValue);
    currencies += number(r.book.currencyValue);
  }
  const auto total = [&](const char* k, double books, bool present = true) {
    num(QStringLiteral("totals"), header, k, present ? QString::number(books, 'f', 4) : QString(), present);
  };
  total("tprdis", gross);
  total("tdis", discounts);
  total("tadis", afterAll);
  total("tvam", vats);
  total("todam", others);
  total("tbill", bill);
  total("tonw", weights, exported);
  total("torv", rials, exported);
  total("tocv", currencies, exported);
  // the bill paid in cash or on credit, as the packet's settlement says
  const int settle = code("setm");
  total("cap", bill, settle == 1);
  total("insp", bill, settle == 2);
  // the buyer: the person type as its code (legal 2, partnership 3, foreign 4, else natural 1), the codes as kept
  if (code("inty") == 1) {
    const int type = e.buyer.personType.trimmed().toInt();
    const int tob = type == 2 || type == 3 || type == 4 ? type : 1;
    if (code("tob") != tob) out << QStringLiteral("buyer tob %1, the books %2").arg(code("tob")).arg(tob);
    word(QStringLiteral("buyer"), header, "bid", e.buyer.meli);
    word(QStringLiteral("buyer"), header, "tinb", e.buyer.shenase);
    word(QStringLiteral("buyer"), header, "bpc", e.buyer.posti);
  } else {
    for (const char* k : {"tob", "bid", "tinb", "bpc"})
      if (!at(header, k).is_null())
        out << QStringLiteral("buyer %1: %2 in type %3").arg(QString::fromLatin1(k), text(at(header, k))).arg(code("inty"));
  }
  const QString shobe = e.buyer.shobe.trimmed();
  word(QStringLiteral("buyer"), header, "bbc", shobe == QLatin1String("0") ? QString() : shobe);
  return out;
}

}  // namespace salebooks

}  // namespace taxsubmittest
