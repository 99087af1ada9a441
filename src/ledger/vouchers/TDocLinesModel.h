#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>

class SqlParams;
class TADO;
class TADOConnection;

// One voucher line of the scratch table.
struct TDocLine {
  qint64 ID = 0;
  QVariant Kol, Moeen, FirstTaf, SecondTaf, CostCode;
  QString HesabName, Comment;
  QVariant Bed, Bes;  // exact text of the amounts (numeric)
  QVariant TIK, CheckGUID;
};

// Where the lines in the scratch table came from; every line carries it, so
// that what an abnormal end leaves behind is told apart (a new voucher's lines
// are offered back, a viewed voucher's go, an edit comes back as that edit).
struct TDocSource {
  qint64 SanadID = 0;  // 0: a new voucher; else the saved voucher loaded
  qint64 SanadNum = 0;
  QString Stamp;       // the voucher's fingerprint as loaded
};

// The voucher grid's model over this computer's voucher scratch table. Every
// change is written at once with a bound INSERT, UPDATE or DELETE, so the
// table is always the truth and an unsaved voucher survives the program.
// Columns (right to left): row number, cost centre, second and first detail,
// subsidiary, general account, account name, debit, credit.
class TDocLinesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { cRadif = 0, cCostCode, cSecondTaf, cFirstTaf, cMoeen, cKol, cHesabName, cBed, cBes, cColumnCount };

  // sqlTable: the quoted, qualified scratch-table name (program text).
  TDocLinesModel(TADO& ado, TADOConnection& conn, const QString& sqlTable, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation o, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Reads the table again (entry order).
  void Requery();
  const TDocLine& Line(int row) const { return m_rows.at(row); }
  const QVector<TDocLine>& Lines() const { return m_rows; }
  int RowOfID(qint64 id) const;

  // Field names are the scratch table's (Kol, Moeen, FirstTaf, SecondTaf,
  // CostCode, HesabName, Comment, Bed, Bes, TIK, CheckGUID).
  void SetField(int row, const QString& field, const QVariant& value);
  void SetFields(int row, const QList<QPair<QString, QVariant>>& values);
  QVariant Field(int row, const QString& field) const;
  // Appends an empty line; returns its row.
  int AppendLine();
  // Appends a line with the given values, without a requery of the others.
  int AppendLine(const QList<QPair<QString, QVariant>>& values);
  void DeleteLine(int row);
  // True when the line has no account part and no amount.
  static bool IsBlank(const TDocLine& l);

  static QString FieldOfColumn(int column);
  static bool IsCodeField(const QString& field);
  static bool IsAmountField(const QString& field);

  // Set by every write; the controller clears it after a load or save.
  bool bChanged = false;

  // The lines' origin, written with every line added from now on.
  void SetSource(const TDocSource& source) { m_source = source; }
  // Every line in the table takes the current origin (lines kept for a new
  // voucher, or rewritten by a join or a sort).
  void TakeOverLines();

 signals:
  // After every change of a line's record (totals follow).
  void linesChanged();

 private:
  // Before a change of a saved voucher's lines: the table says they changed.
  void MarkEdited();
  static QVariant& slot(TDocLine& l, const QString& field);
  static QVariant value(const TDocLine& l, const QString& field);
  static QString checkedField(const QString& field);
  // :id, :n, :s, :e: the origin columns' values for the current origin.
  SqlParams sourceParams() const;
  TADO& m_ado;
  TADOConnection& m_conn;
  QString m_table;
  QVector<TDocLine> m_rows;
  TDocSource m_source;
};
