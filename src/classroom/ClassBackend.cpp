/*
 * Holds the class server helpers that need no backend of their own: the refused-login message,
 * whether a server is configured, and the backend made for a connection string.
 */
#include "classroom/ClassBackend.h"

#include "classroom/PgClassClient.h"
#include "common/Settings.h"

QString ClassRefusedMessage() {
    return QStringLiteral("班级服务器拒绝了登录：密码不对或用户不存在");
}

bool ClassServerConfigured() {
    return !ReadClassServer().isEmpty();
}

// Whatever the string, even an empty one, the backend made here is a TPgClassClient.
std::unique_ptr<TClassBackend> MakeClassBackend(const QString& server) {
    return std::make_unique<TPgClassClient>(server);
}
