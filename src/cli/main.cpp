#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream(stderr) << "usage: badgerlink-lib COMMAND [ARGUMENTS]\n";
    return 1;
}
