#pragma once
// The options the invoice benchmarks share:
//   --conn conn.env --database NAME [--invoices N] [--rows R] [--repeat N] [--explain]
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace bench {

struct InvoiceArgs {
  QString connFile, database;
  long invoices = 50000, rowsPer = 20;
  int repeat = 3;
  bool explain = false;
};

// Reads the options into *a (its defaults stay for those not given); false on
// an unknown option, a value missing, or --explain where it is not offered.
inline bool ReadInvoiceArgs(const QStringList& args, InvoiceArgs* a, bool explainOffered = false) {
  for (int i = 1; i < args.size(); ++i) {
    const QString& o = args[i];
    const bool more = i + 1 < args.size();
    if (o == "--conn" && more) a->connFile = args[++i];
    else if (o == "--database" && more) a->database = args[++i];
    else if (o == "--invoices" && more) a->invoices = args[++i].toLong();
    else if (o == "--rows" && more) a->rowsPer = args[++i].toLong();
    else if (o == "--repeat" && more) a->repeat = std::max(1, args[++i].toInt());
    else if (o == "--explain" && explainOffered) a->explain = true;
    else return false;
  }
  return true;
}

// ReadInvoiceArgs, with the program's usage on standard error when it fails.
inline bool ReadInvoiceArgsOrUsage(const QStringList& args, const char* program, InvoiceArgs* a,
                                   bool explainOffered = false) {
  if (ReadInvoiceArgs(args, a, explainOffered)) return true;
  std::fprintf(stderr, "usage: %s --conn conn.env --database NAME [--invoices N] [--rows R] [--repeat N]%s\n",
               program, explainOffered ? " [--explain]" : "");
  return false;
}

}  // namespace bench
