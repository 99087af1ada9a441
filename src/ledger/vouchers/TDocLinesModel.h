#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QVariant>
#include <QVector>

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

 signals:
  // After every change of a line's record (totals follow).
  void linesChanged();

 private:
  static QVariant& slot(TDocLine& l, const QString& field);
  static QVariant value(const TDocLine& l, const QString& field);
  static QString checkedField(const QString& field);
  TADO& m_ado;
  TADOConnection& m_conn;
  QString m_table;
  QVector<TDocLine> m_rows;
};
