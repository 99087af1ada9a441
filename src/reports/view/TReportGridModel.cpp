/*
 * Presents an open dataset as a read-only table without copying its cells: the model keeps a list
 * of dataset row indexes in display order and reads values through it on demand. Reloading,
 * filtering and sorting each store their setting and then run the same rebuild inside a model
 * reset. The row list goes stale when the dataset's records change, so a reload must follow before
 * the view reads again. Colours, font and alignment come from one look calculation, which the
 * model's roles and the painting delegate share.
 */
#include "view/TReportGridModel.h"

#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

#include "core/NumberText.h"
#include "core/TextSearch.h"
#include "db/TADOQuery.h"
#include "forms/DataSetModel.h"
#include "gui/TGUI.h"
#include "lookups/TMainMethods.h"

TReportGridModel::TReportGridModel(TADOQuery* q, const TFormatRows* rules, QObject* parent)
    : QAbstractTableModel(parent), m_q(q), m_rules(rules) {}

// The marked column is a plain section index, so it is dropped together with the columns it
// pointed into.
void TReportGridModel::clearColumns() {
  beginResetModel();
  m_columns.clear();
  markedColumn = -1;
  endResetModel();
}

void TReportGridModel::addColumn(const TReportColumn& c) {
  beginInsertColumns({}, int(m_columns.size()), int(m_columns.size()));
  m_columns << c;
  endInsertColumns();
}

// The first match wins, ignoring case. A column may have no field at all, so an empty name finds
// nothing instead of matching such a column.
int TReportGridModel::columnOfField(const QString& field) const {
  for (int i = 0; i < m_columns.size(); ++i)
    if (!field.isEmpty() && m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

void TReportGridModel::reload() {
  beginResetModel();
  rebuild();
  endResetModel();
}

// The filter stays in force for later reloads and sorts; an empty text removes it.
void TReportGridModel::setLocalFilter(const QString& field, const QString& text) {
  beginResetModel();
  m_filterField = field;
  m_filterText = text;
  rebuild();
  endResetModel();
}

// Puts RecType first, as rebuild() does, so the text describes the order on screen, for example
// "RecType ASC, Price DESC". It is empty when no sort field is set.
QString TReportGridModel::sortText() const {
  if (m_sortField.isEmpty()) return QString();
  return QStringLiteral("RecType ASC, %1 %2").arg(m_sortField, m_sortDesc ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

void TReportGridModel::setSort(const QString& field, bool descending) {
  beginResetModel();
  m_sortField = field;
  m_sortDesc = descending;
  rebuild();
  endResetModel();
}

// Callers must wrap this in a model reset, since it replaces every row. With a null or closed
// dataset both lists stay empty and the grid shows no rows.
void TReportGridModel::rebuild() {
  m_rows.clear();
  m_numbers.clear();
  if (!m_q || !m_q->Active()) return;
  const int n = m_q->RecordCount();
  QVector<int> order;
  // A sort field the dataset lacks gives -1 here, and the rows then keep dataset order.
  const int sortIndex = m_sortField.isEmpty() ? -1 : m_q->FieldIndex(m_sortField);
  if (sortIndex >= 0) {
    order = DataSetModel::sortedRows(*m_q, sortIndex, m_sortDesc);
    // total rows stay after the detail rows, whatever the column
    const int rec = m_q->FieldIndex(QStringLiteral("RecType"));
    if (rec >= 0) {
      QVector<qint64> recType(n);
      for (int i = 0; i < n; ++i) recType[i] = m_q->Value(i, rec).toLongLong();
      // The sort has to be stable to keep the column order within each RecType. If the column sort
      // gives rows 4, 1, 3 with RecType 1, 0, 0, the result is 1, 3, 4.
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return recType[a] < recType[b]; });
    }
  } else {
    order.resize(n);
    for (int i = 0; i < n; ++i) order[i] = i;
  }
  const int fi = m_filterText.isEmpty() ? -1 : m_q->FieldIndex(m_filterField);
  const QString needle = TextSearch::fold(m_filterText);
  for (int r : order) {
    if (!m_filterText.isEmpty()) {
      // A filter on a field that the dataset lacks hides every row rather than being ignored.
      if (fi < 0) continue;
      // Both sides are folded the same way before comparing. Total rows get no exception and
      // disappear too when their text does not match.
      if (!TextSearch::fold(m_q->Value(r, fi).toString()).contains(needle, Qt::CaseInsensitive)) continue;
    }
    m_rows << r;
  }
  // the row column counts the detail rows as they are shown, whatever ids
  // the report gave them (a goods item's own id, an order before a sort)
  const int id = m_q->FieldIndex(QStringLiteral("ID"));
  int number = 0;
  // Runs in step with m_rows, one entry per shown row. IDs 57, 12, 0 give 1, 2, 0, where 0 means
  // that no number is shown.
  for (int r : m_rows) m_numbers << (id >= 0 && m_q->Value(r, id).toLongLong() > 0 ? ++number : 0);
}

int TReportGridModel::datasetRow(int viewRow) const {
  return viewRow >= 0 && viewRow < m_rows.size() ? m_rows[viewRow] : -1;
}

// Gives -1 for a dataset row that the filter has hidden.
int TReportGridModel::viewRow(int datasetRow) const { return int(m_rows.indexOf(datasetRow)); }

// Returns -1 for a missing row or ID field, the same value a group's sum row carries, so the
// result alone does not tell them apart.
qint64 TReportGridModel::rowID(int viewRow) const {
  const int r = datasetRow(viewRow);
  const int id = m_q ? m_q->FieldIndex(QStringLiteral("ID")) : -1;
  if (r < 0 || id < 0) return -1;
  return m_q->Value(r, id).toLongLong();
}

QString TReportGridModel::fieldText(int viewRow, const QString& field) const {
  const int r = datasetRow(viewRow);
  const int f = m_q ? m_q->FieldIndex(field) : -1;
  return r < 0 || f < 0 ? QString() : rawText(r, f);
}

QString TReportGridModel::rawText(int datasetRow, int fieldIndex) const {
  const QVariant v = m_q->Value(datasetRow, fieldIndex);
  return v.isNull() ? QString() : v.toString();
}

Qt::Alignment TReportGridModel::qtAlignment(TAlignment a) {
  switch (a) {
    case taLeftJustify: return Qt::AlignLeft | Qt::AlignVCenter;
    case taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignCenter;
  }
}

// Works by exclusion: a field counts as an amount unless its name ends in one of the listed words.
// "OrderNumber" is left as it is, while "SaleNumber" passes because of the lookbehind.
bool TReportGridModel::isAmountField(const QString& field) {
  static const QRegularExpression notAmount(
      // contact and national codes are digits, not amounts; a sale or purchase "number" is a quantity
      QStringLiteral("(code|name|id|num|(?<!sale|purches)number|date|kind|^io|rectype|yearcode|faninum|"
                     "unitformulvar|mobile|telephone|codemeli)$"),
      QRegularExpression::CaseInsensitiveOption);
  return !field.isEmpty() && !notAmount.match(field).hasMatch();
}

QString TReportGridModel::formatAmount(const QString& text) { return NumberText::cell(text); }

// Builds the look in layers, later ones overriding earlier: column defaults, row background,
// matching rules, then the total row colour. A position out of range gets the default look.
TCellLook TReportGridModel::cellLook(int viewRow, int column, bool selected) const {
  TCellLook look;
  const int r = datasetRow(viewRow);
  if (r < 0 || column < 0 || column >= m_columns.size()) return look;
  const TReportColumn& col = m_columns[column];
  look.alignment = qtAlignment(col.alignment);
  look.foreground = col.fontColor.isValid() ? col.fontColor : QColor(Qt::black);
  const bool total = rowID(viewRow) == 0;
  if (selected) {
    look.background = total ? TMainMethods::MakeColorDarker(kTotalRow, 40) : kSelected;
    look.foreground = Qt::white;
  } else {
    // record numbers count from 1: white on odd, light blue on even
    look.background = (viewRow + 1) % 2 == 1 ? kOddRow : kEvenRow;
  }
  if (m_rules) {
    // Every matching rule is applied, so the last one decides background and alignment. A font
    // survives later rules that carry none.
    for (const auto& [source, rules] : *m_rules) {
      const int f = m_q->FieldIndex(source);
      if (f < 0) continue;
      const QString value = rawText(r, f);
      for (const TFormattingRule& rule : rules) {
        // Compares with the raw field text, not the formatted amount, and case matters. A null
        // value counts as empty text.
        if (value != rule.ValueToMatch) continue;
        // A rule without a target column formats the whole row.
        if (!rule.Format.TargetColumn.isEmpty() &&
            rule.Format.TargetColumn.compare(col.field, Qt::CaseInsensitive) != 0)
          continue;
        if (rule.Format.Font) {
          look.font = *rule.Format.Font;
          if (selected) look.foreground = Qt::white;
        }
        const QColor bg = rule.Format.BackgroundColor;
        if (!selected && bg.isValid()) look.background = bg;
        else if (selected) look.background = bg.isValid() ? TMainMethods::MakeColorDarker(bg, 40) : kSelected;
        look.alignment = qtAlignment(rule.Format.Alignment);
      }
    }
  }
  // Comes after the rules so that an unselected total row keeps its colour whatever rule matched;
  // the rule's font and alignment remain.
  if (!selected && total) look.background = kTotalRow;
  return look;
}

int TReportGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int TReportGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TReportGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int r = datasetRow(index.row());
  const TReportColumn& col = m_columns.at(index.column());
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const int f = col.field.isEmpty() ? -1 : m_q->FieldIndex(col.field);
      if (f < 0 || r < 0) return QString();
      // the row number column numbers the detail rows only: a total row (ID 0)
      // or a group's sum row (ID -1) carries its ID as a mark, not a number
      if (col.field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
        const int number = m_numbers.value(index.row());
        return number > 0 ? QString::number(number) : QString();
      }
      const QString t = rawText(r, f);
      return isAmountField(col.field) ? formatAmount(t) : t;
    }
    // Hands out the dataset's own value, without the row numbering or amount formatting of the
    // display text.
    case Qt::EditRole: {
      const int f = col.field.isEmpty() ? -1 : m_q->FieldIndex(col.field);
      return f < 0 || r < 0 ? QVariant() : m_q->Value(r, f);
    }
    // The model does not know the selection, so these roles describe the unselected look; the
    // delegate asks cellLook() itself with the real state.
    case Qt::BackgroundRole: return cellLook(index.row(), index.column(), false).background;
    case Qt::ForegroundRole: return cellLook(index.row(), index.column(), false).foreground;
    case Qt::TextAlignmentRole: return int(cellLook(index.row(), index.column(), false).alignment);
    case Qt::FontRole: {
      const auto f = cellLook(index.row(), index.column(), false).font;
      return f ? QVariant(*f) : QVariant();
    }
    default: return {};
  }
}

QVariant TReportGridModel::headerData(int section, Qt::Orientation o, int role) const {
  if (o != Qt::Horizontal || section < 0 || section >= m_columns.size()) return QAbstractTableModel::headerData(section, o, role);
  const TReportColumn& c = m_columns[section];
  if (role == Qt::DisplayRole) return c.caption;
  if (role == kFieldNameRole) return c.field;
  if (role == Qt::TextAlignmentRole) return int(qtAlignment(c.alignment));
  if (role == Qt::FontRole && section == markedColumn) {
    QFont f;
    f.setBold(true);
    return f;
  }
  if (role == Qt::BackgroundRole && section == markedColumn) return kTotalRow;
  return {};
}

// Draws the whole cell itself, without the base class. The painter is shared between cells, hence
// the save and restore around the changes to pen and font.
void TReportGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const bool selected = option.state.testFlag(QStyle::State_Selected);
  const TCellLook look = m_model->cellLook(index.row(), index.column(), selected);
  p->save();
  p->fillRect(option.rect, look.background);
  p->setPen(QColor(0xD0, 0xD0, 0xD0));
  // Must follow the fill, which would otherwise cover the line.
  p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
  if (look.font) p->setFont(*look.font);
  else p->setFont(option.font);
  p->setPen(look.foreground);
  const QRect text = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
  // the grid reads right to left: a leading alignment stands on the right
  Qt::Alignment a = look.alignment;
  if (option.direction == Qt::RightToLeft) a = QStyle::visualAlignment(Qt::RightToLeft, a);
  // Takes the text through data(), so row numbers and formatted amounts appear as the model gives
  // them.
  p->drawText(text, int(a), index.data(Qt::DisplayRole).toString());
  p->restore();
}
