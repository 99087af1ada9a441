#pragma once
#include <QString>

// The check lists by kind and state; 13 and 14 are the check flow report's.
enum TCheckList {
  clInSanogh = 0,
  clDaryaft,
  clPardakht,
  clSareHesab,
  clDaryaftBargashtani,
  clDaryaftOdat,
  clDaryaftOdat_SareHesab,
  clDaryaftOdat_Vagozari,
  clDaryaftVagozar,
  clDaryaftVosol,
  clPardakhtOdat,
  clPardakhtPas,
  clPardakhtBargashtani,
  clCycleDaryaftPardakht,
  clCycleDaryaftPardakht_Month
};

enum TActivateCheck { acActive, acNotActive, acAll };
enum TTikStatus { tsChecked, tsUnChecked, tsUnknown };
enum TSayadiStatus { ssRegister, ssNoneRegister, ssAll };
enum TOdatCheckType { octOdat, octNoneOdat, octAll };

// What fixes one list kind: its condition on kind and status (program text,
// no outside values), its captions and its print template.
struct TCheckKindInfo {
  QString condition;
  QString title;
  QString actionDateCaption;     // empty: hidden
  QString actionAccountCaption;  // empty: hidden
  QString accountColumn;
  QString templateName;
  bool statusColumn = false;
  // Whether the active/inactive choice is offered; otherwise the list takes
  // its default (defaultActive).
  bool activeChoice = false;
  TActivateCheck defaultActive = acActive;
  bool rowSection = true;
};

// The kind's row; kinds outside 0-12 give the first kind's.
const TCheckKindInfo& CheckKindInfo(TCheckList kind);

// The list's filter state between filterings (texts as the dialogs hold them;
// "0" or empty leaves a condition out).
struct TCheckFilterState {
  QString sSDate, sEDate;
  QString sSRow = QStringLiteral("0"), sERow = QStringLiteral("0");
  QString sMoney = QStringLiteral("0");
  QString sComment;
  QString sOwnerName, sOwnerK = QStringLiteral("0"), sOwnerM = QStringLiteral("0"),
                      sOwnerT1 = QStringLiteral("0"), sOwnerT2 = QStringLiteral("0");
  QString sTarafName, sTarafK = QStringLiteral("0"), sTarafM = QStringLiteral("0"),
                      sTarafT1 = QStringLiteral("0"), sTarafT2 = QStringLiteral("0");
  TActivateCheck Active = acAll;
  TTikStatus Tik = tsUnknown;
  TSayadiStatus Sayad = ssAll;
  TOdatCheckType Odat = octAll;
};
