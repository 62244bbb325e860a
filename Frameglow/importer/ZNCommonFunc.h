#pragma once
// Path, time and drawing helpers kept from the older program: the folders it keeps projects,
// builds and recordings in, a time text, a hit test with a margin, unique file names and a few
// flags in the user defaults. No command of the program uses them yet.

#include <QBrush>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QKeyEvent;

class ZNCommonFunc {
public:
    // Whether the key is Select All: Ctrl held and the characters "a" or "A".
    static bool selectAllElement(const QKeyEvent& event);
    // "minutes:seconds:hundredths", each truncated: 75.5 s is "1:15:50". Not a number reads 0.
    static QString timeToString(double seconds);
    // Whether the point lies inside the rectangle shrunk by the margin on every side, edges
    // included.
    static bool pointInRect(QPointF point, const QRectF& rect, float exteralSpace);

    // Folders of projects, builds, autosaves and recordings. A folder stored under the user
    // default's key is made when missing and answered; otherwise it is the base folder plus the
    // application's name and the sub-folder, made and stored when it did not exist.
    static QString getProjectSavePath();
    static QString getExportFilePath();
    static QString getAutoSavePath();
    static QString getRecordVideoFilePath();
    static QString getRecordAudioFilePath();
    // The rule under those five, with its base folder given.
    static QString folderPath(const QString& key, const QString& baseFolder, const QString& subFolder);

    // The user default "normalExitApp" (false when none is stored).
    static void setNormalExitApplication(bool normal);
    static bool isNormalExitApplication();

    // The picture as a plain bitmap; null for a null picture.
    static QImage nsImageToCGImageRef(const QImage& image);
};

// The rectangle grown by dx and dy around its centre.
QRectF ExpandRectAroundCenter(float dx, float dy, const QRectF& rect);

// A brush that tiles the picture from the origin, one copy per picture size. The picture must
// not be null (a programming error otherwise).
QBrush CreateImagePattern(const QImage& image);
QBrush CreateImagePatternColor(const QImage& image);

// `name` when folder/name.extension does not exist, else the first free "name(1)", "name(2)", ...
QString UniqueFileName(const QString& folder, const QString& name, const QString& extension);
// The path without its first "/Library/Containers/<identifier>/Data".
QString PathOutsideContainer(const QString& path, const QString& bundleIdentifier);
QString ApplicationName();
// Whether the folder exists, after making it and its parents when it did not.
bool EnsureFolderExists(const QString& path);
// The text with the characters a web address may not hold percent-escaped as UTF-8.
QString EscapedURLString(const QString& text);
// The user default "isBuildingMovie".
void SetBuildingMovie(bool building);
// Posts "reloadByHandleNotify" without sender or information.
void PostReloadNotification();
QString IDVDTargetName();
QString YouTubeTargetName();
QString FacebookTargetName();
QString HDTargetName();
