#pragma once
#include <QIcon>
#include <QList>

// The pictures of the web service window, drawn here. The button list by
// position: 0 upload running, 1 service broken, 2 signed in, 3 connecting,
// 4 no internet, 5 settings, 6 users, 7 not signed in, 8 upload failed,
// 9 upload, 10 web site. The status list: 0 error, 1 success.
QList<QIcon> MobileButtonImages();
QList<QIcon> MobileStatusImages();
