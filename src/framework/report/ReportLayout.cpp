// Lays a report's rows out into pages.
#include <QFontMetricsF>
#include <QTime>
#include <map>

#include "report/ReportPaint.h"
#include "report/TReport.h"

namespace reportlayout {

// The rows an aggregate covers: the whole dataset, the rows up to the current one, the rows of one
// group, or the data rows placed so far on the page. compile() sets it from the band, so a SUM in
// the master band is a running total.
enum class Scope { Report, Running, Group, Page };

// Cached totals of one aggregate. They hold for the rows from start up to but not including end,
// so a range that only grows at its end costs just the new rows.
struct AggState {
  Scope scope = Scope::Report;
  int level = 0;  // group level for Scope::Group
  const TReportExprNode* node = nullptr;
  // cached result over rows [start, end)
  int start = -1, end = -1;
  ReportDecimal sum, min, max;
  // count takes in every row, numeric only the rows whose argument was a number; AVG divides by
  // numeric.
  long long count = 0, numeric = 0;
  bool hasMinMax = false;
};

struct CompiledObject {
  const TReportObject* obj = nullptr;
  TReportText text;  // memos
  bool totalPages = false;
};

// Points into the template held by m_tpl, which must outlive it.
struct CompiledBand {
  const TReportBand* band = nullptr;
  std::vector<CompiledObject> objects;
};

// Lays the rows out page by page. The rows are asked for one at a time
// (hasRow), so a dataset read forward is read as the pages fill, and the rows
// no band can reach any more are let go.
class ReportLayouter : public IReportEvalContext {
 public:
  ReportLayouter(const TReport& report, std::shared_ptr<const TReportTemplate> tpl)
      : m_report(report), m_tpl(std::move(tpl)) {}

  void begin();
  // Places up to maxRows more data rows; true when the report is complete.
  bool step(int maxRows);
  bool done() const { return m_done; }
  const std::shared_ptr<TPreparedReport>& out() const { return m_out; }

  // IReportEvalContext
  bool fieldValue(const QString& dataSet, const QString& field, TReportValue* out) override;
  bool identifier(const QString& name, TReportValue* out) override;
  TReportValue aggregate(const TReportExprNode& node) override;
  const TReportFunction* function(const QString& name) override { return m_report.Function(name); }
  // The same unknown name can fail on each row, so a text is listed once.
  void warn(const QString& text) override {
    if (!m_warnings.contains(text)) m_warnings << text;
  }

 private:
  CompiledBand compile(const TReportBand* band, Scope scope, int level);
  bool has(int row);
  int allRows();
  void placeRow(int r);
  void finish();
  void release(int keep);
  void accumulate(AggState& st, const TReportExprNode& node, int to);
  const QString& keyAt(int level, int row);
  double bandHeight(const CompiledBand& cb, std::vector<QString>& texts);
  void evaluateTexts(const CompiledBand& cb, std::vector<QString>& texts);
  void placeBand(const CompiledBand& cb, int row, bool allowBreak = true);
  void newPage();
  void finishPage(bool last);
  void openGroup(int level, int row);
  QString groupKey(int level, int row);

  // Held by reference: variables, functions and datasets are read from it during layout, so the
  // report must outlive the layouter.
  const TReport& m_report;
  std::shared_ptr<const TReportTemplate> m_tpl;
  std::shared_ptr<TPreparedReport> m_out;
  QStringList m_warnings;

  // data
  IReportDataSet* m_ds = nullptr;
  QString m_dsName;
  int m_total = -1;  // number of rows, once the last has been seen
  // Fields, Line# and running sums all read this, so code that moves it for a side evaluation has
  // to put it back.
  int m_row = -1;    // current row for field values
  int m_next = 0;    // the next data row to place
  int m_released = 0;
  bool m_done = false;
  int m_levels = 0;
  int m_rowsPerPage = 0;
  QHash<QString, int> m_fieldCache;

  // bands
  std::unique_ptr<CompiledBand> m_title, m_pageHeader, m_master, m_pageFooter, m_summary;
  std::vector<CompiledBand> m_groupHeaders;
  std::vector<std::unique_ptr<CompiledBand>> m_groupFooters;  // per level, may be null
  std::vector<std::shared_ptr<TReportExprNode>> m_conditions;
  QHash<int, QStringList> m_keys;  // group keys of a row, per level
  std::vector<int> m_groupStart, m_groupEnd;
  // Set while data rows are being laid out; newPage() reprints group headers only then.
  bool m_inData = false;

  std::map<int, AggState> m_aggs;
  int m_aggCounter = 0;

  // page
  QRectF m_area;
  double m_y = 0;
  double m_bottom = 0;
  bool m_pageFresh = true;
  // First row -1 means the page holds no data row yet; page aggregates then cover an empty range.
  int m_pageFirstRow = 0, m_pageLastRow = -1, m_rowsOnPage = 0;
};

CompiledBand ReportLayouter::compile(const TReportBand* band, Scope scope, int level) {
  CompiledBand cb;
  cb.band = band;
  for (const auto& o : band->Objects) {
    CompiledObject co;
    co.obj = o.get();
    if (o->kind() == TReportObjectKind::Memo) {
      co.text = TReportText::parse(static_cast<const TReportMemo&>(*o).Text);
      const int first = m_aggCounter;
      // One counter runs through all bands, which keeps the ids unique as keys of m_aggs.
      co.text.numberAggregates(m_aggCounter);
      // Report and running sums start at 0 rather than -1 because release() looks for start == 0.
      // A sum that no text has asked for yet is thereby still fed before its rows go.
      for (const TReportExprNode* n : co.text.aggregates()) {
        AggState st;
        // The node sits behind a shared_ptr inside the text, so this pointer stays good when co
        // and cb are moved.
        st.node = n;
        st.scope = scope;
        st.level = level;
        // sums over all rows so far are kept up as rows are let go
        if (scope == Scope::Report || scope == Scope::Running) st.start = st.end = 0;
        m_aggs[n->aggregateId] = st;
      }
      Q_UNUSED(first);
      co.totalPages = co.text.usesTotalPages();
    }
    cb.objects.push_back(std::move(co));
  }
  return cb;
}

bool ReportLayouter::fieldValue(const QString& dataSet, const QString& field, TReportValue* out) {
  IReportDataSet* ds = dataSet.compare(m_dsName, Qt::CaseInsensitive) == 0 && m_ds ? m_ds : m_report.DataSet(dataSet);
  if (!ds) return false;
  int col;
  // The separator keeps pairs such as "a" + "bc" and "ab" + "c" from sharing a key.
  const QString key = dataSet.toLower() + '\x1f' + field.toLower();
  auto it = m_fieldCache.constFind(key);
  if (it != m_fieldCache.constEnd()) {
    col = it.value();
  } else {
    col = ds->fieldIndex(field);
    // A failed lookup (-1) is cached too, so an unknown field is searched for only once.
    m_fieldCache.insert(key, col);
  }
  if (col < 0) return false;
  // Datasets other than the one being walked stand on their first row.
  const int row = ds == m_ds ? m_row : 0;
  *out = TReportValue::fromVariant(ds->value(row, col));
  return true;
}

bool ReportLayouter::identifier(const QString& name, TReportValue* out) {
  const QString n = name.toLower();
  // newPage() appends the page before placing its bands, so the count is the number of the page
  // being filled.
  if (n == "page#") {
    *out = TReportValue::fromNumber(ReportDecimal::fromInt(m_out->pageCount()));
    return true;
  }
  if (n == "totalpages#") {
    // The total is not known yet; this mark goes into the text and finish() replaces it.
    out->text = QString(TPreparedReport::kTotalPagesMark);
    out->isNumber = false;
    return true;
  }
  if (n == "line#" || n == "linethrough#") {
    int line = m_row + 1;
    // Line# restarts in the innermost group, while linethrough# counts from the first row. With
    // the group starting at row 10 and the current row 12, they give 3 and 13. With no current row
    // (-1) both give 0.
    if (n == "line#" && !m_groupStart.empty() && m_row >= 0) line = m_row - m_groupStart.back() + 1;
    *out = TReportValue::fromNumber(ReportDecimal::fromInt(qMax(0, line)));
    return true;
  }
  const QString var = m_report.Variable(name);
  // Null means not set, so a variable holding an empty but non-null text still counts. Variables
  // come before date and time below and can replace them, but not the page and line names above.
  if (!var.isNull()) {
    *out = TReportValue::fromText(var);
    return true;
  }
  for (const auto& v : m_tpl->Variables)
    if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
      *out = TReportValue::fromText(v.second);
      return true;
    }
  if (n == "date") {
    out->text = TReport::Today();
    return true;
  }
  if (n == "time") {
    out->text = QTime::currentTime().toString("HH:mm");
    return true;
  }
  // the text of a memo of that name, as the report code set it (not evaluated)
  if (const TReportObject* o = m_tpl->findObject(name); o && o->kind() == TReportObjectKind::Memo) {
    *out = TReportValue::fromText(static_cast<const TReportMemo*>(o)->Text);
    return true;
  }
  return false;
}

// Row numbers start at 0. Until a request fails the dataset is asked each time; the first failure
// fixes m_total, and from then on the answer comes from that alone.
bool ReportLayouter::has(int row) {
  if (!m_ds || row < 0) return false;
  if (m_total >= 0) return row < m_total;
  if (m_ds->hasRow(row)) return true;
  m_total = m_ds->rowCount();
  return false;
}

// Asks for a row number beyond any real data, so that has() fails and records the total. Without a
// dataset the result is 0.
int ReportLayouter::allRows() {
  if (m_total < 0) has(std::numeric_limits<int>::max());
  return qMax(0, m_total);
}

// Adds the rows from st.end up to but not including to. Every function but COUNT needs args[0];
// rows whose value is not a number are counted but left out of sum, min and max.
void ReportLayouter::accumulate(AggState& st, const TReportExprNode& node, int to) {
  const int saved = m_row;
  for (int r = st.end; r < to; ++r) {
    ++st.count;
    if (node.agg == TReportAggregateFunc::Count) continue;
    m_row = r;
    const TReportValue v = node.args[0]->eval(*this);
    if (!v.isNumber) continue;
    ++st.numeric;
    st.sum = st.sum + v.number;
    if (!st.hasMinMax || v.number.compare(st.min) < 0) st.min = v.number;
    if (!st.hasMinMax || v.number.compare(st.max) > 0) st.max = v.number;
    st.hasMinMax = true;
  }
  // The text being evaluated goes on reading fields of its own row after the aggregate returns.
  m_row = saved;
  if (to > st.end) st.end = to;
}

// Works out the row range from the scope, then reuses, extends or rebuilds the cached totals. A
// report sum placed in the title needs the total row count and so reads the dataset to its end
// before the first page is laid out.
TReportValue ReportLayouter::aggregate(const TReportExprNode& node) {
  auto it = m_aggs.find(node.aggregateId);
  if (it == m_aggs.end()) return TReportValue();
  AggState& st = it->second;
  int start = 0, end = 0;
  switch (st.scope) {
    case Scope::Report: start = 0; end = allRows(); break;
    case Scope::Running: start = 0; end = qMax(0, m_row + 1); break;
    case Scope::Group:
      if (st.level < int(m_groupStart.size())) {
        // openGroup() sets both ends before it places the header, so a header can already show the
        // sum of its whole group.
        start = m_groupStart[st.level];
        end = m_groupEnd[st.level];
      }
      break;
    case Scope::Page:
      if (m_pageFirstRow >= 0) {
        start = m_pageFirstRow;
        end = m_pageLastRow + 1;
      }
      break;
  }
  if (end < start) end = start;
  // Totals can only grow at the end; a new start or a shorter range begins again. A running sum at
  // row 4 covers rows 0 to 4, and at row 5 only row 5 is added.
  if (st.start != start || st.end > end) {
    st.start = start;
    st.end = start;
    st.sum = ReportDecimal();
    st.count = st.numeric = 0;
    st.hasMinMax = false;
  }
  if (st.end < end) accumulate(st, node, end);
  switch (node.agg) {
    case TReportAggregateFunc::Sum: return TReportValue::fromNumber(st.sum);
    case TReportAggregateFunc::Count: return TReportValue::fromNumber(ReportDecimal::fromInt(st.count));
    case TReportAggregateFunc::Min: return st.hasMinMax ? TReportValue::fromNumber(st.min) : TReportValue();
    case TReportAggregateFunc::Max: return st.hasMinMax ? TReportValue::fromNumber(st.max) : TReportValue();
    case TReportAggregateFunc::Avg:
      // With values 10, 20 and a text, the sum 30 is divided by 2, not 3. Without any numeric row
      // the result is an empty value.
      return st.numeric ? TReportValue::fromNumber(st.sum.dividedBy(st.numeric, qMax(2, st.sum.scale())))
                        : TReportValue();
  }
  return TReportValue();
}

void ReportLayouter::evaluateTexts(const CompiledBand& cb, std::vector<QString>& texts) {
  // texts runs parallel to cb.objects; hidden objects and those that are not memos keep an empty
  // entry.
  texts.assign(cb.objects.size(), QString());
  for (size_t i = 0; i < cb.objects.size(); ++i) {
    const CompiledObject& co = cb.objects[i];
    if (!co.obj->Visible || co.obj->kind() != TReportObjectKind::Memo) continue;
    const auto* m = static_cast<const TReportMemo*>(co.obj);
    QString t = co.text.evaluate(*this, m->DisplayFormat, m->HideZeros);
    if (m->PersianDigits) t = toPersianDigits(t);
    texts[i] = t;
  }
}

// Fills texts for the current m_row and returns the height the band needs, never less than its
// design height. Only visible AutoHeight memos with text can raise it.
double ReportLayouter::bandHeight(const CompiledBand& cb, std::vector<QString>& texts) {
  evaluateTexts(cb, texts);
  double h = cb.band->Height;
  for (size_t i = 0; i < cb.objects.size(); ++i) {
    const CompiledObject& co = cb.objects[i];
    if (!co.obj->Visible || co.obj->kind() != TReportObjectKind::Memo) continue;
    const auto* m = static_cast<const TReportMemo*>(co.obj);
    if (!m->AutoHeight || texts[i].isEmpty()) continue;
    QFontMetricsF fm(m->Font.toQFont(96), const_cast<QPaintDevice*>(ReportPaint::measureDevice()));
    // measured a little narrower than drawn: a printer or PDF lays the same
    // text out slightly wider than this 96-dpi measure, and a line that wraps
    // there and not here would be cut off
    const double w = qMax(1.0, (m->Width - 2 * m->Padding) * 0.9);
    const int flags = (m->WordWrap ? Qt::TextWordWrap : 0) | Qt::AlignTop | Qt::AlignRight;
    const double textH = fm.boundingRect(QRectF(0, 0, w, 1e7), flags, texts[i]).height();
    // A memo with Top 4, Height 20, Padding 2 and text 50 high needs 4 + max(20, 54) = 58.
    h = qMax(h, m->Top + qMax(m->Height, textH + 2 * m->Padding));
  }
  return h;
}

// Draws a band at m_y for the given row and moves m_y down by its height. newPage() and
// finishPage() pass allowBreak false, since a break there would start another page from within the
// page change.
void ReportLayouter::placeBand(const CompiledBand& cb, int row, bool allowBreak) {
  if (!cb.band->Visible) return;
  m_row = row;
  std::vector<QString> texts;
  double h = bandHeight(cb, texts);
  // A fresh page never breaks, so a band taller than the page is placed on it instead of asking
  // for new pages without end. The 0.01 absorbs rounding.
  if (allowBreak && m_y + h > m_bottom + 0.01 && !m_pageFresh) {
    newPage();
    m_row = row;
    h = bandHeight(cb, texts);  // page numbers and page sums changed
  }
  // Taken after the possible break, because newPage() appends to pages and the band belongs on the
  // new one.
  TPreparedPage& page = m_out->pages.back();
  for (size_t i = 0; i < cb.objects.size(); ++i) {
    const CompiledObject& co = cb.objects[i];
    const TReportObject* o = co.obj;
    if (!o->Visible) continue;
    TPreparedItem item;
    item.object = o;
    double oh = o->Height;
    if (o->kind() == TReportObjectKind::Memo) {
      const auto* m = static_cast<const TReportMemo*>(o);
      // A stretched or grown memo reaches the bottom of the band, so neighbours in a row end
      // level.
      if (m->StretchToBand) oh = qMax(oh, h - m->Top);
      else if (m->AutoHeight) oh = qMax(oh, h - m->Top);
      item.text = texts[i];
    }
    item.rect = QRectF(m_area.left() + o->Left, m_y + o->Top, o->Width, oh);
    page.items.push_back(std::move(item));
  }
  m_y += h;
  m_pageFresh = false;
}

// Places the footer at the bottom of the current page. On a report of one page PrintOnFirstPage
// alone decides; PrintOnLastPage counts from the second page on.
void ReportLayouter::finishPage(bool last) {
  if (m_out->pages.empty() || !m_pageFooter) return;
  const int index = m_out->pageCount() - 1;
  if (index == 0 && !m_pageFooter->band->PrintOnFirstPage) return;
  if (last && !m_pageFooter->band->PrintOnLastPage && index > 0) return;
  m_y = m_area.bottom() - m_pageFooter->band->Height;
  // Fields in the footer show the last data row of this page, not the row that caused the break. A
  // page without data rows falls back to m_row, held within the known total.
  int row = m_pageLastRow;
  if (row < 0) row = m_total >= 0 ? qMin(m_row, m_total - 1) : m_row;
  placeBand(*m_pageFooter, row, false);
}

// Closes the current page and opens the next with title, page header and reprinted group headers.
// The footer must come first, as it still needs the old page's row range.
void ReportLayouter::newPage() {
  const int keepRow = m_row;
  if (!m_out->pages.empty()) finishPage(false);
  m_out->keepPagesSmall();
  m_out->pages.emplace_back();
  m_y = m_area.top();
  m_pageFirstRow = -1;  // no data row on the page yet
  m_pageLastRow = -2;
  m_rowsOnPage = 0;
  m_pageFresh = true;
  const bool first = m_out->pageCount() == 1;
  if (first && m_title) {
    placeBand(*m_title, has(0) ? 0 : -1, false);
  }
  if (m_pageHeader && (!first || m_pageHeader->band->PrintOnFirstPage)) {
    placeBand(*m_pageHeader, keepRow, false);
  }
  if (m_inData) {
    for (size_t l = 0; l < m_groupHeaders.size(); ++l)
      if (m_groupHeaders[l].band->ReprintOnNewPage) placeBand(m_groupHeaders[l], keepRow, false);
  }
  // Placing the headers cleared the flag. It is set again so that a page holding only headers
  // counts as empty, both for the break test and for StartNewPage.
  m_pageFresh = true;
  m_row = keepRow;
}

QString ReportLayouter::groupKey(int level, int row) {
  const int saved = m_row;
  m_row = row;
  const auto& c = m_conditions[level];
  // Without a valid condition every key is empty, so this level never splits the rows by itself.
  QString key = c ? c->eval(*this).text : QString();
  m_row = saved;
  return key;
}

// Keys of all levels are evaluated together the first time a row is asked for, and kept until
// release() drops the row.
const QString& ReportLayouter::keyAt(int level, int row) {
  auto it = m_keys.find(row);
  if (it == m_keys.end()) {
    QStringList keys;
    for (int l = 0; l < m_levels; ++l) keys << groupKey(l, row);
    it = m_keys.insert(row, keys);
  }
  return it.value()[level];
}

// Finds the end of the group by reading ahead, then places its header.
void ReportLayouter::openGroup(int level, int row) {
  m_groupStart[level] = row;
  int end = row + 1;
  while (has(end)) {
    bool same = true;
    // Outer levels are compared too, so an inner group ends with its outer one. With keys (A,1),
    // (A,1), (B,1) the inner group from row 0 ends before row 2 although its own key stays 1.
    for (int l = 0; l <= level && same; ++l) same = keyAt(l, end) == keyAt(l, row);
    if (!same) break;
    ++end;
  }
  m_groupEnd[level] = end;
  const CompiledBand& h = m_groupHeaders[level];
  if (h.band->StartNewPage && row > 0 && !m_pageFresh) newPage();
  placeBand(h, row);
}

void ReportLayouter::begin() {
  m_out = std::make_shared<TPreparedReport>();
  // Prepared items point at objects of this template, so the result carries it along.
  m_out->tpl = m_tpl;
  m_out->complete = false;
  m_area = m_tpl->Page.printableRectUnits();

  // Only the first visible band of a type is used.
  auto visibleBand = [&](TReportBandType t) -> const TReportBand* {
    for (const TReportBand* b : m_tpl->bandsOfType(t))
      if (b->Visible) return b;
    return nullptr;
  };
  if (auto* b = visibleBand(TReportBandType::ReportTitle)) m_title = std::make_unique<CompiledBand>(compile(b, Scope::Report, 0));
  if (auto* b = visibleBand(TReportBandType::PageHeader)) m_pageHeader = std::make_unique<CompiledBand>(compile(b, Scope::Page, 0));
  if (auto* b = visibleBand(TReportBandType::PageFooter)) m_pageFooter = std::make_unique<CompiledBand>(compile(b, Scope::Page, 0));
  if (auto* b = visibleBand(TReportBandType::Summary)) m_summary = std::make_unique<CompiledBand>(compile(b, Scope::Report, 0));
  if (auto* b = visibleBand(TReportBandType::MasterData)) {
    m_master = std::make_unique<CompiledBand>(compile(b, Scope::Running, 0));
    m_dsName = b->DataSet.isEmpty() ? kReportMainDataSet : b->DataSet;
    m_ds = m_report.DataSet(m_dsName);
    if (!m_ds) warn(QStringLiteral("داده «%1» به گزارش داده نشده است").arg(m_dsName));
    if (m_ds) m_ds->rewind();
    else m_total = 0;
  }

  // groups nest in template order; footers pair by their group's name, else innermost first
  const std::vector<TReportBand*> headers = m_tpl->bandsOfType(TReportBandType::GroupHeader);
  std::vector<TReportBand*> footers = m_tpl->bandsOfType(TReportBandType::GroupFooter);
  std::vector<const TReportBand*> footerOf;
  for (const TReportBand* h : headers) {
    // A hidden header that has a condition still forms a group level, so its footer and sums work;
    // without a condition it is dropped.
    if (!h->Visible && h->Condition.isEmpty()) continue;
    const int level = int(m_groupHeaders.size());
    m_groupHeaders.push_back(compile(h, Scope::Group, level));
    QString err;
    auto cond = parseReportExpression(h->Condition, &err);
    if (!cond && !h->Condition.trimmed().isEmpty())
      warn(QStringLiteral("شرط گروه %1 نادرست است: %2").arg(h->Name, err));
    m_conditions.push_back(cond);
    footerOf.push_back(nullptr);
  }
  for (size_t l = 0; l < m_groupHeaders.size(); ++l)
    for (auto it = footers.begin(); it != footers.end(); ++it)
      if (!(*it)->Group.isEmpty() && (*it)->Group.compare(m_groupHeaders[l].band->Name, Qt::CaseInsensitive) == 0) {
        footerOf[l] = *it;
        footers.erase(it);
        break;
      }
  // Footers without a group name go to the levels still free, innermost first: with groups A and B
  // inside it, a single unnamed footer closes B.
  for (int l = int(m_groupHeaders.size()) - 1; l >= 0 && !footers.empty(); --l) {
    if (footerOf[l]) continue;
    auto it = std::find_if(footers.begin(), footers.end(), [](const TReportBand* f) { return f->Group.isEmpty(); });
    if (it == footers.end()) break;
    footerOf[l] = *it;
    footers.erase(it);
  }
  for (size_t l = 0; l < footerOf.size(); ++l)
    m_groupFooters.push_back(footerOf[l] ? std::make_unique<CompiledBand>(compile(footerOf[l], Scope::Group, int(l))) : nullptr);
  // Without a master band no rows are walked, so there is nothing to group.
  if (!m_master) {
    m_groupHeaders.clear();
    m_groupFooters.clear();
    m_conditions.clear();
  }
  m_levels = int(m_groupHeaders.size());
  m_groupStart.assign(m_levels, 0);
  m_groupEnd.assign(m_levels, 0);

  if (m_master && !m_master->band->RowsPerPage.trimmed().isEmpty()) {
    // Evaluated once, before any page exists and with no current row. Text that is not a whole
    // number gives 0, which turns the limit off.
    m_row = -1;
    m_rowsPerPage = TReportText::parse(m_master->band->RowsPerPage).evaluate(*this).trimmed().toInt();
  }

  // Space for the footer is kept free on every page, including those where it is not printed.
  m_bottom = m_area.bottom() - (m_pageFooter ? m_pageFooter->band->Height : 0);
  m_row = has(0) ? 0 : -1;
  newPage();
  // Set only after the first page is open: no group has started yet, so there is no header to
  // reprint.
  m_inData = m_master != nullptr;
}

// Closes the groups that ended before row r, opens those that start with it, then places the row.
// Rows must come in order, one after the other.
void ReportLayouter::placeRow(int r) {
  int level = 0;
  if (r > 0) {
    level = m_levels;
    // The outermost changed level decides: if level 0 changes, all deeper groups end as well. When
    // nothing changes, level stays m_levels and no group is closed or opened.
    for (int l = 0; l < m_levels; ++l)
      if (keyAt(l, r) != keyAt(l, r - 1)) {
        level = l;
        break;
      }
    // Footers close from the inside out and use row r - 1, the last of the ending group.
    // m_groupStart and m_groupEnd still describe that group, so this has to run before
    // openGroup().
    for (int l = m_levels - 1; l >= level; --l)
      if (m_groupFooters[l]) placeBand(*m_groupFooters[l], r - 1);
  }
  m_row = r;
  if (m_rowsPerPage > 0 && m_rowsOnPage >= m_rowsPerPage) newPage();
  for (int l = level; l < m_levels; ++l) openGroup(l, r);
  placeBand(*m_master, r);
  // Recorded after placing, because placeBand() may open a new page and reset these; the row
  // belongs to the page it landed on.
  if (m_pageFirstRow < 0) m_pageFirstRow = r;
  m_pageLastRow = r;
  ++m_rowsOnPage;
}

void ReportLayouter::release(int keep) {
  // the rows of the open groups, of this page and the current one stay
  if (m_pageFirstRow >= 0) keep = qMin(keep, m_pageFirstRow);
  // The outermost open group starts earliest, so its first row covers the inner groups too.
  if (m_levels > 0) keep = qMin(keep, m_groupStart[0]);
  // Rows are let go in batches: with 100 released and keep at 300 nothing happens yet, at 356 it
  // does.
  if (keep - m_released < 256) return;
  // running and whole-report sums take in the rows first
  for (auto& [id, st] : m_aggs)
    if ((st.scope == Scope::Report || st.scope == Scope::Running) && st.start == 0 && st.end < keep)
      accumulate(st, *st.node, keep);
  for (auto it = m_keys.begin(); it != m_keys.end();) it = it.key() < keep ? m_keys.erase(it) : std::next(it);
  m_ds->releaseBefore(keep);
  m_released = keep;
}

bool ReportLayouter::step(int maxRows) {
  if (m_done) return true;
  int placed = 0;
  if (m_master) {
    while (placed < maxRows && has(m_next)) {
      placeRow(m_next);
      // Called before m_next moves on, so the row just placed is kept: the next row compares its
      // keys with it, and group footers print from it.
      release(m_next);
      ++m_next;
      ++placed;
    }
    // False only when the quota is used up and rows remain. With 10 rows and maxRows 5, the second
    // call places the last row and also finishes the report.
    if (placed == maxRows && has(m_next)) return false;
  }
  finish();
  return true;
}

void ReportLayouter::finish() {
  const int rows = allRows();
  if (m_master) {
    // The last groups have no following row to close them, so their footers are placed here from
    // the last row.
    if (rows > 0)
      for (int l = m_levels - 1; l >= 0; --l)
        if (m_groupFooters[l]) placeBand(*m_groupFooters[l], rows - 1);
    // Cleared before the summary, so that a summary moving to a new page does not bring the group
    // headers with it.
    m_inData = false;
  }
  if (m_summary) placeBand(*m_summary, rows > 0 ? rows - 1 : -1);
  finishPage(true);

  // Read after the last band is placed, since footers and the summary can still add pages.
  const QString total = QString::number(m_out->pageCount());
  for (auto& page : m_out->pages)
    for (auto& item : page.items)
      if (item.text.contains(TPreparedReport::kTotalPagesMark))
        item.text.replace(TPreparedReport::kTotalPagesMark, total);
  m_out->warnings = m_warnings;
  m_out->complete = true;
  m_done = true;
}


}  // namespace reportlayout

using reportlayout::ReportLayouter;

std::shared_ptr<TPreparedReport> TReport::PrepareReport() const {
  TReportPreparation p(*this);
  while (!p.Step(std::numeric_limits<int>::max())) {
  }
  return p.Report();
}

// The layouter gets a template object of its own, built from the report's, but keeps a reference
// to the report.
TReportPreparation::TReportPreparation(const TReport& report)
    : m_layouter(std::make_unique<ReportLayouter>(report, std::make_shared<const TReportTemplate>(report.Template()))) {
  m_layouter->begin();
}

TReportPreparation::~TReportPreparation() = default;

// At least one row per call: 0 would never get past the waiting rows, and a negative number would
// go straight to finish() without placing them.
bool TReportPreparation::Step(int rows) { return m_layouter->step(qMax(1, rows)); }

bool TReportPreparation::Done() const { return m_layouter->done(); }

std::shared_ptr<TPreparedReport> TReportPreparation::Report() const { return m_layouter->out(); }

// Until the layout is done the last page can still receive bands, so it is not counted.
int TReportPreparation::FinishedPages() const {
  const int n = m_layouter->out()->pageCount();
  return m_layouter->done() ? n : qMax(0, n - 1);
}
