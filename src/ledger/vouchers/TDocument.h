#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/Money.h"

class TADOQuery;
class TDMMain;
class TDocLinesModel;
class TfrmDocument_Detail;
struct TWorkMemory;
struct TWorkWindow;

enum TDocMod { dInsertMode = 0, dEditMode };
enum TViewDocMode { vViewMode = 0, vEditableMode };

// What the voucher window's header shows; the controller fills it and the
// window mirrors it (and writes the user's typing back).
struct TDocHeader {
  QString sNumber = QStringLiteral("0");
  bool bNumberEnabled = true;
  QString sDate, sComment, sKindName, sTarazName;
  QString sUserReg, sUserEdit, sDateReg, sDateEdit;
  QString sSumBed, sSumBes, sDiff;
};

// Controller of one opening of the accounting-voucher window: keeps the voucher
// being edited in this computer's voucher scratch table, loads, checks, saves
// and deletes vouchers through the server functions, keeps the totals and the
// balance state, and carries the line tools.
class TDocument : public QObject {
  Q_OBJECT
 public:
  // dm: null for the program-wide DMMain. tempTable: the bracketed scratch-table
  // name; empty for this computer's voucher table of the scratch-table service.
  explicit TDocument(QObject* owner = nullptr, TDMMain* dm = nullptr, const QString& tempTable = QString());
  ~TDocument() override;

  // What the voucher's columns hold: its description, a line's description.
  static constexpr int kSanadCommentLength = 500;
  static constexpr int kLineCommentLength = 255;

  QString sCopy_K, sCopy_M, sCopy_T1, sCopy_T2, sCopy_Hesab, sCopy_Bed, sCopy_Bes, sCopy_Comment;
  QString sSanadID;
  QString sFactorID;
  QPointer<TfrmDocument_Detail> frmDoc_Detail;
  bool bSanad_Taraz = true;
  TDocMod DocMode = dInsertMode;
  TViewDocMode ViewDocMode = vEditableMode;
  bool bCAN_Edit_Document = false;
  int iSanadKind = 1;
  QString sSelArticle_K, sSelArticle_M, sSelArticle_T1, sSelArticle_T2, sSelArticle_BED, sSelArticle_BES;

  TDocHeader Header;

  // Opens the voucher window (modeless; nothing when one is already open).
  // show: false keeps the window hidden (tests).
  void Show_Document_Detail(const QString& DocNum, TDocMod myDocMode, bool show = true);
  // bResetTemp false: the lines found in the scratch table are offered back
  // by where they came from. False when they stay for another year's voucher
  // and the window is not to open.
  bool NewDocument(bool bResetTemp);
  void Clear_DocMemory();
  void ClearDocumentForm();
  void MakeDocument_Editable(bool bEditable);
  // Loads voucher sSN of the working year (a number without one: a new voucher
  // carrying it, on the lines kept). The server refuses to load over lines the
  // user typed and did not save unless bDropUnsaved says the user dropped them.
  void Fill_Document(const QString& sSN, bool bDropUnsaved = false);
  // True only when the server stored the voucher. A new voucher saved under the
  // number the program proposed takes the year's next number when another
  // computer took that one meanwhile (the message names it); a number the user
  // typed that is taken is refused.
  bool Save_Document(const QString& sSanadNum, const QString& sSanadDate, const QString& sSanadComment);
  // False, with its message, when the date is not a Solar date of the working year.
  bool CheckSanadDate(const QString& sSanadDate);
  bool Delete_Document_Manulay(const QString& sSanadNumber);
  bool Validate_BeforSave();
  Money CALC_SUM_BedBes();
  QString GET_SanadKIND_Name(int iK);
  static QString GET_SanadTaraz_Name(bool bSanadTaraz);
  QString GETMAX_SanadNum();

  // Line tools; row: the grid's current line.
  void CopyArticle(int row);
  void PasteArticle();
  void JoinSimillarAccounts();
  void SortArticleBedBes();
  // Appends the clipboard's spreadsheet rows to the lines, all or nothing.
  void PasteClipboardRowsToADOQuery(TDocLinesModel* ATargetQuery, bool ASkipHeader);
  // The same over a given text (the clipboard's).
  void PasteRowsText(TDocLinesModel* ATargetQuery, const QString& text, bool ASkipHeader);
  // Cells of one spreadsheet line: tab-separated, empty cells not counted,
  // quotes group text holding tabs.
  static QStringList SplitSpreadsheetLine(const QString& line);

  void ShowCheclList();
  void Show_Factor();

  // True when lines typed since the last load or start would be lost.
  bool HasUnsavedLines();
  // Lines (linesGo), or a date or description typed since the voucher was
  // started or loaded (the window writes what was typed into Header first).
  bool HasUnsavedInput(bool linesGo = true);
  // Asks before unsaved input is dropped; true to go on.
  bool ConfirmDiscard(bool linesGo = true);
  // Asks before the window is left with unsaved input, as the invoice asks: a
  // new voucher's lines stay for the next one, an edit goes; true to go on.
  bool ConfirmLeaveWindow();

  TDocLinesModel* Lines() const { return m_lines; }
  TDMMain& dm() const;
  const QString& TempTableName() const { return m_tempTable; }
  // The quoted, qualified scratch table for the program's own SQL.
  QString TempTableSql() const;

  // Subsystems that come later register these (checks list, invoice window).
  static std::function<void(TDocument*, const QString& sSanadID, int height)> ShowChecksHook;
  static std::function<void(int titleCode, const QString& factorNumber)> ShowFactorHook;
  // Clock for the saved stamps (tests pin it); default: now.
  static std::function<QString()> NowHHNN;

 signals:
  void headerChanged();
  void editableChanged(bool editable);
  // The lines were rewritten by a tool; the grid goes to row selection.
  void linesRewritten();

 private:
  QString today() const;
  QString userID() const;
  // The header of a saved voucher (a row of tbl_Document_Header) into the controller.
  void loadHeader(const TADOQuery& q);
  // A new voucher on what the scratch table holds (kept or empty).
  void startNew();
  // What the scratch table holds, and how this window asks about it.
  TWorkMemory readMemory();
  TWorkWindow workWindow();
  // The grid on the line of the six sSelArticle_ values.
  void selectArticle();
  // Takes up the unsaved edit of a saved voucher that the scratch table kept:
  // that voucher, editable, with those lines. False when it is gone meanwhile.
  bool Resume_Document(const TWorkMemory& memory);
  // Rewrites the scratch table's lines by one statement (a join, a sort), then
  // reads them again.
  void rewriteLines(const QString& sql);
  // The number the last new voucher was offered.
  QString m_proposedNumber;
  // The date and description as the voucher was started or loaded.
  QString m_filledDate, m_filledComment;
  TDMMain* m_dm;
  QString m_tempTable;
  TDocLinesModel* m_lines = nullptr;
};
