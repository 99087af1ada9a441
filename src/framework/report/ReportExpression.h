#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "report/ReportDecimal.h"

// Expressions inside a template's texts. A memo text is literal text with
// expressions in square brackets; a group condition is one expression.
//
//   field        <RPT_DSList."Sanad_Num">  or  RPT_DSList."Sanad_Num"
//   variable     Name  or  <Name>   (report variables, then the text of an object of that name)
//   specials     Page#  TotalPages#  Line#  Date  Time
//   literals     'text'  12  12.50
//   functions    NumToPersianStr(x)  SeRagham(x)  ConvertAdadToHoroof(x)  FormatFloat('#,##0', x)
//                PersianDigits(x)
//                Trim(x)  Copy(x, from, count) ... and any the program registers
//   aggregates   SUM(x[, band])  MIN(x)  MAX(x)  AVG(x)  COUNT([band])
//   operators    a + b (numbers add, texts join), a - b, -a, ( )
// Nothing else runs: a template cannot reach files, the database or the program.

// A value: text, with the exact number when the text is numeric.
struct TReportValue {
  QString text;
  bool isNumber = false;
  ReportDecimal number;

  static TReportValue fromText(const QString& s);      // numeric when it parses as a number
  static TReportValue fromVariant(const QVariant& v);  // database values (exact text for numerics)
  static TReportValue fromNumber(const ReportDecimal& d);
};

using TReportFunction = std::function<TReportValue(const QList<TReportValue>& args)>;

namespace ReportFunctions {
// Program-wide functions offered to every template (name compared without case).
void registerGlobal(const QString& name, TReportFunction fn);
void unregisterGlobal(const QString& name);
const TReportFunction* findGlobal(const QString& name);

// The amount in Persian words with hundredths ("دو میلیون و پانصد هزار و بیست و پنج صدم");
// "صفر" for zero, empty for a negative amount.
QString NumToPersianStr(const ReportDecimal& value);
// Groups of three characters from the right joined by "," (the text is not parsed).
QString SeRagham(const QString& s);
}  // namespace ReportFunctions

enum class TReportAggregateFunc { Sum, Count, Min, Max, Avg };

struct TReportExprNode;

// What an expression needs from the report while it is evaluated.
class IReportEvalContext {
 public:
  virtual ~IReportEvalContext() = default;
  // False when the dataset or field is unknown.
  virtual bool fieldValue(const QString& dataSet, const QString& field, TReportValue* out) = 0;
  // Variables and object texts; Page#, TotalPages#, Line#, Date, Time. False when unknown.
  virtual bool identifier(const QString& name, TReportValue* out) = 0;
  virtual TReportValue aggregate(const TReportExprNode& node) = 0;
  // Report-local functions first, then the global ones.
  virtual const TReportFunction* function(const QString& name) = 0;
  // Problems met while evaluating (unknown names); the text is shown empty.
  virtual void warn(const QString& text) = 0;
};

struct TReportExprNode {
  enum Kind { Literal, Field, Ident, Call, Aggregate, Add, Sub, Neg } kind = Literal;
  TReportValue value;   // Literal
  QString dataSet;      // Field
  QString name;         // Field name, identifier, function name
  TReportAggregateFunc agg = TReportAggregateFunc::Sum;
  int aggregateId = -1;  // Aggregate: numbered per compiled report
  std::vector<std::unique_ptr<TReportExprNode>> args;

  TReportValue eval(IReportEvalContext& ctx) const;
  // Aggregates below this node (itself included).
  void collectAggregates(std::vector<const TReportExprNode*>& out) const;
  // Whether TotalPages# appears (those texts are finished after the last page is known).
  bool usesTotalPages() const;
};

// A parsed memo text: literal pieces and bracketed expressions.
class TReportText {
 public:
  // Brackets that do not hold a valid expression stay literal text.
  static TReportText parse(const QString& text);
  // A memo text that prints `value` exactly, square brackets included.
  static QString literal(const QString& value);

  bool isPlain() const { return m_parts.size() <= 1 && (m_parts.empty() || !m_parts[0].expr); }
  bool usesTotalPages() const;
  // displayFormat/hideZeros apply to numeric expression results.
  QString evaluate(IReportEvalContext& ctx, const QString& displayFormat = QString(),
                   bool hideZeros = false) const;
  std::vector<const TReportExprNode*> aggregates() const;
  // Gives every aggregate of this text the next number from `counter`.
  void numberAggregates(int& counter);

 private:
  struct Part {
    QString literal;
    std::shared_ptr<TReportExprNode> expr;
  };
  std::vector<Part> m_parts;
};

// Parses one expression (a group condition, a rows-per-page setting); nullptr and
// a message in error when it is not valid.
std::shared_ptr<TReportExprNode> parseReportExpression(const QString& text, QString* error = nullptr);

// ASCII digits to Persian digits.
QString toPersianDigits(const QString& s);
