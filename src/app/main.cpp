// 嘟嘟獾单词连连看: program entry.
#include "app/Application.h"
#include "app/BookClassDialog.h"
#include "app/MainWindow.h"
#include "app/ProgramIcon.h"
#include "app/Styles.h"
#include "common/Settings.h"
#include "common/Shuffle.h"
#include "common/TextUtils.h"
#include "store/DataInterface.h"

#include <QDir>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

    // A database that cannot be opened has been named to the player; the program ends.
    SetProgramIcon();

    TDataInterface data;
    if (!DataModuleCreate(data)) return 1;
    // A style that cannot be loaded is reported; the program goes on in the plain look.
    try {
        LoadSkin(ReadDefaultUI());
    } catch (...) {
        ShowException(std::current_exception());
    }

    // Each start deals other boards, unless the configuration fixes the seed; before the first board.
    const QString seedProblem = SeedLayouts(ClockSeed(QDateTime::currentDateTime()));
    TMainWindow mainWindow(data);
    mainWindow.AddStartUpProblem(seedProblem);
    TBookClassDialog editClass(&mainWindow);
    mainWindow.show();
    const int result = app.exec();
    data.DataModuleDestroy();
    return result;
}
