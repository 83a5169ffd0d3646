#include "app/UApplication.h"
#include "common/UCommonFun.h"

#include <QDir>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    TApplication app(argc, argv);
    ConfigFileName = QStringLiteral("data") + QDir::separator() + QStringLiteral("linkconfig.ini");

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("嘟嘟獾单词连连看"));
    window.resize(823, 641);
    auto* label = new QLabel(QStringLiteral("嘟嘟獾单词连连看"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
    window.show();
    return app.exec();
}
