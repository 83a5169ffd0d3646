#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;
class TDataInterface;

// "排行榜": the twenty best scores.
class TLeaderboardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int ListedRecords = 20;

    TLeaderboardDialog(TDataInterface& data, QWidget* owner = nullptr);

    QTreeWidget* lvBookInfo;
    QPushButton* sBitBtn1;

    void LoadRecords();

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDataInterface& FData;
};
