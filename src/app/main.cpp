// 嘟嘟獾单词连连看: program entry.
#include "app/UApplication.h"
#include "app/UFrmLink.h"
#include "common/UCommonFun.h"
#include "store/UDataInterface.h"
#include "store/UFrmEditClass.h"

#include <QDir>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

    // A database that cannot be opened has been named to the player; the program ends.
    TDataInterface data;
    if (!data.DataModuleCreate()) return 1;

    TFrmLink mainWindow(data);
    TFrmEditClass editClass(&mainWindow);
    mainWindow.show();
    const int result = app.exec();
    data.DataModuleDestroy();
    return result;
}
