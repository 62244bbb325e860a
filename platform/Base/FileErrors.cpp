/*
 * Turns an errno value into a sentence for the user through a switch. Related codes share a text,
 * such as EACCES and EPERM. The caller passes the value in, so it must save errno before another
 * call changes it.
 */
#include "FileErrors.h"

#include "Localization.h"

#include <cerrno>
#include <cstring>

namespace mv {
namespace {

QString reason(const char* key)
{
    return localizedString(QLatin1String(key));
}

} // namespace

QString plainFileError(int error)
{
    switch (error) {
    case ENOSPC:
        return reason("Lan_Reason_DiskFull");
    case EDQUOT:
        return reason("Lan_Reason_QuotaFull");
    case EROFS:
        return reason("Lan_Reason_ReadOnly");
    case EACCES:
    case EPERM:
        return reason("Lan_Reason_NoPermission");
    case ENOENT:
    case ENOTDIR:
        return reason("Lan_Reason_NoFolder");
    case EIO:
        return reason("Lan_Reason_DiskError");
    case ENAMETOOLONG:
        return reason("Lan_Reason_NameTooLong");
    case EISDIR:
        return reason("Lan_Reason_NotAFile");
    default:
        // strerror answers in the locale's encoding.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace mv
