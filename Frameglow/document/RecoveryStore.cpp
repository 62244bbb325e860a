/*
 * Writes project copies into the first folder of an ordered list that takes them, and later finds,
 * moves or deletes them by file name. A copy's name is the instance, an underscore, the project's
 * key and the extension, with a JSON note beside it. The part before the underscore tells which
 * run owns a copy: those of this run and of others still going are not leftovers. No index is
 * kept, so the folders' contents are the whole record.
 */
#include "RecoveryStore.h"

#include "Document.h"
#include "ProgramInstance.h"

#include <Log.h>
#include <SafeFile.h>
#include <SystemPaths.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString kNoteSuffix = QStringLiteral(".origin");

QString extension()
{
    return QLatin1Char('.') + QLatin1String(Document::kProjectExtension);
}

// The note beside a copy: the same name with ".origin" in place of the extension.
QString notePath(const QString& copyPath)
{
    return copyPath.chopped(extension().size()) + kNoteSuffix;
}

QByteArray noteOf(const RecoveryCopy& facts)
{
    QJsonObject note;
    note.insert(QStringLiteral("project"), facts.projectPath);
    note.insert(QStringLiteral("name"), facts.name);
    if (facts.fileStamp.isKnown())
        note.insert(QStringLiteral("fileStamp"), facts.fileStamp.toText());
    return QJsonDocument(note).toJson(QJsonDocument::Compact);
}

// Reads the note of a copy. Earlier versions wrote the project's path alone.
void readNote(RecoveryCopy& copy)
{
    QFile file(notePath(copy.path));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(64 * 1024);
        const QJsonDocument json = QJsonDocument::fromJson(bytes);
        if (json.isObject()) {
            copy.projectPath = json[QStringLiteral("project")].toString();
            copy.name = json[QStringLiteral("name")].toString();
            copy.fileStamp = FileStamp::fromText(json[QStringLiteral("fileStamp")].toString());
        } else {
            copy.projectPath = QString::fromUtf8(bytes).trimmed();
        }
    }
    // Reached without a readable note too. With a path, only the last suffix is dropped:
    // "/a/trip.v2.x" gives "trip.v2".
    if (copy.name.isEmpty())
        copy.name = copy.projectPath.isEmpty() ? QStringLiteral("Untitled") : QFileInfo(copy.projectPath).completeBaseName();
}

// The program that wrote a copy: what comes before the first "_" of its name.
QString writerOf(const QString& fileName)
{
    const qsizetype separator = fileName.indexOf(QLatin1Char('_'));
    // "812-55_Untitled" gives "812-55"; a name with no underscore, or starting with one, has no
    // writer.
    return separator > 0 ? fileName.left(separator) : QString();
}

bool moveFile(const QString& from, const QString& to)
{
    // QFile::rename does not overwrite, so a file already at the target goes first. The two paths
    // must differ, or the file itself would be deleted.
    QFile::remove(to);
    return QFile::rename(from, to);
}

} // namespace

// Empty entries stay in the list: an empty preferred folder keeps index 0, so a copy written to
// the next folder still counts as fallen back.
RecoveryStore::RecoveryStore(QStringList folders, QString instance)
    : instance_(std::move(instance))
{
    // One place named twice (the cache folder falling back on the temporary one) is one place.
    for (const QString& folder : folders)
        if (folder.isEmpty() || !folders_.contains(folder))
            folders_.append(folder);
}

// The same path gives the same key, so a new copy replaces the project's last one. Ten hex digits
// of the absolute path's hash keep apart projects of one name in different folders. The key has at
// most 40 + 1 + 10 = 51 characters.
QString RecoveryStore::keyFor(const QString& projectPath)
{
    if (projectPath.isEmpty())
        return QStringLiteral("Untitled");
    QString name = QFileInfo(projectPath).completeBaseName();
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9 ._-]")), QStringLiteral("-"));
    const QByteArray digest = QCryptographicHash::hash(QFileInfo(projectPath).absoluteFilePath().toUtf8(),
                                                       QCryptographicHash::Sha1).toHex().left(10);
    return name.left(40) + QLatin1Char('-') + QString::fromLatin1(digest);
}

QString RecoveryStore::copyName(const QString& key) const
{
    // The key may hold underscores, since writerOf cuts at the first one; the instance must hold
    // none.
    return instance_ + QLatin1Char('_') + key + extension();
}

// Tries the folders in order and stops at the first where both note and copy are written. It fails
// only when none takes them.
mv::Result<RecoveryStore::Written> RecoveryStore::write(const QString& key, const QByteArray& data,
                                                        const RecoveryCopy& facts)
{
    Written written;
    QString firstFailure;
    for (qsizetype i = 0; i < folders_.size(); ++i) {
        const QString& folder = folders_[i];
        QString failure;
        if (folder.isEmpty() || !mv::makeOwnFolder(folder)) {
            failure = QStringLiteral("the folder %1 is not the user's own").arg(folder.isEmpty() ? QStringLiteral("(none)") : folder);
        } else {
            const QString copy = QDir(folder).filePath(copyName(key));
            // The note first: a copy is never found without it.
            auto done = mv::writeFileSafely(notePath(copy), noteOf(facts));
            if (done)
                done = mv::writeFileSafely(copy, data);
            if (done) {
                written.folder = folder;
                written.fellBack = i > 0;
                written.preferredFailure = firstFailure;
                break;
            }
            failure = done.error();
        }
        MV_LOG_WARN("the recovery copy cannot be written in {}: {}", folder.toStdString(), failure.toStdString());
        // Only the preferred folder's reason is kept: it explains a fall-back as well as a
        // complete failure.
        if (i == 0)
            firstFailure = failure;
    }
    // Leaving here skips the removal below, so older copies in other folders go only once a newer
    // one is written.
    if (written.folder.isEmpty())
        return mv::fail(firstFailure);
    // Older copies of the project in the other folders go.
    for (const QString& folder : folders_) {
        if (folder.isEmpty() || folder == written.folder)
            continue;
        const QString copy = QDir(folder).filePath(copyName(key));
        QFile::remove(copy);
        QFile::remove(notePath(copy));
    }
    return written;
}

void RecoveryStore::removeOwnCopies()
{
    // The underscore ends the instance, so "812-55" does not match files of "812-553". Notes match
    // as well as copies.
    const QString pattern = instance_ + QStringLiteral("_*");
    for (const QString& folder : folders_) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(name));
    }
}

void RecoveryStore::removeCutOffWrites()
{
    for (const QString& folder : folders_) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        for (const QString& name : dir.entryList({QStringLiteral("*") + QLatin1String(mv::kSavingInfix) + QStringLiteral("??????")},
                                                 QDir::Files | QDir::Hidden)) {
            // Writes of running programs (this one's, on its worker) are under way; the others'
            // were cut off.
            const QString writer = writerOf(name);
            // A name without a writer counts as cut off too, because isRunning is false for an
            // empty identity.
            if (writer != instance_ && !ProgramInstance::isRunning(writer))
                QFile::remove(dir.filePath(name));
        }
    }
}

std::vector<RecoveryCopy> RecoveryStore::leftovers() const
{
    std::vector<RecoveryCopy> copies;
    for (const QString& folder : folders_) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        // A copy cut off while it was written never took its name: only whole copies are found.
        for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*") + extension()}, QDir::Files)) {
            const QString writer = writerOf(file.fileName());
            // A second program running at the same time keeps its copies to itself; a copy without
            // a writer is taken as a leftover.
            if (writer == instance_ || (!writer.isEmpty() && ProgramInstance::isRunning(writer)))
                continue;
            RecoveryCopy copy;
            copy.path = file.absoluteFilePath();
            copy.written = file.lastModified();
            readNote(copy);
            copies.push_back(std::move(copy));
        }
    }
    // Sorted over all folders together; of copies with equal times, the one from the earlier
    // folder stays first.
    std::stable_sort(copies.begin(), copies.end(),
                     [](const RecoveryCopy& a, const RecoveryCopy& b) { return a.written > b.written; });
    return copies;
}

// Moves the copy into a folder below its own, which leftovers does not enter, so it is kept but no
// longer found there. The result is its new path.
mv::Result<QString> RecoveryStore::setAside(const RecoveryCopy& copy)
{
    const QFileInfo file(copy.path);
    QDir folder = file.absoluteDir();
    const QString aside = folder.filePath(QLatin1String(kSetAsideFolder));
    if (!mv::makeOwnFolder(aside))
        return mv::fail(QStringLiteral("the folder %1 cannot be made").arg(aside));
    const QString target = QDir(aside).filePath(file.fileName());
    if (!moveFile(copy.path, target))
        return mv::fail(QStringLiteral("%1 cannot be moved to %2").arg(copy.path, aside));
    if (QFile::exists(notePath(copy.path)))
        moveFile(notePath(copy.path), notePath(target));
    MV_LOG_INFO("the recovery copy {} is set aside in {}", copy.path.toStdString(), aside.toStdString());
    return target;
}

// Renames a leftover to the name write gives this key: "700-10_Untitled" becomes "812-55_Untitled"
// for run 812-55. From then on a later write replaces or removes it, and removeOwnCopies finds it.
bool RecoveryStore::takeOver(const RecoveryCopy& copy, const QString& key)
{
    const QDir folder = QFileInfo(copy.path).absoluteDir();
    const QString target = folder.filePath(copyName(key));
    // The note moves first, as in write, so the copy never has its new name while its note still
    // waits under the old one.
    if (QFile::exists(notePath(copy.path)) && !moveFile(notePath(copy.path), notePath(target)))
        return false;
    return moveFile(copy.path, target);
}
