#pragma once
// Flags the older program kept while it opened, saved and closed projects: the file open and the
// one to open next, the version, and what to do after a save. Values only.

#include <QString>

class PrjController {
public:
    const QString& openFile() const { return openFile_; }
    void setOpenFile(const QString& path) { openFile_ = path; }
    const QString& willOpenFile() const { return willOpenFile_; }
    void setWillOpenFile(const QString& path) { willOpenFile_ = path; }
    const QString& versionNo() const { return versionNo_; }
    void setVersionNo(const QString& version) { versionNo_ = version; }

    bool bOpenNewAfterSavedOld() const { return bOpenNewAfterSavedOld_; }
    void setBOpenNewAfterSavedOld(bool on) { bOpenNewAfterSavedOld_ = on; }
    bool bCloseProject() const { return bCloseProject_; }
    void setBCloseProject(bool on) { bCloseProject_ = on; }
    bool bCloseWin() const { return bCloseWin_; }
    void setBCloseWin(bool on) { bCloseWin_ = on; }
    bool bIsNewFile() const { return bIsNewFile_; }
    void setBIsNewFile(bool on) { bIsNewFile_ = on; }
    bool bInAutoSave() const { return bInAutoSave_; }
    void setBInAutoSave(bool on) { bInAutoSave_ = on; }

private:
    QString openFile_;
    QString willOpenFile_;
    QString versionNo_;
    bool bOpenNewAfterSavedOld_ = false;
    bool bCloseProject_ = false;
    bool bCloseWin_ = false;
    bool bIsNewFile_ = false;
    bool bInAutoSave_ = false;
};
