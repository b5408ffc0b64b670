#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class DeparturePanel;
class QTableView;
class RecordListEditor;
class RecordsFilterModel;
class SearchBar;
class Zandrel;

// A pass read at the exit, by the camera or a barcode reader: its signature checked, its visit
// found and shown, and its departure registered once the operator agrees.
class PassDeparture : public QObject {
    Q_OBJECT

public:
    PassDeparture(Zandrel *window, RecordListEditor *records, RecordsFilterModel *filter,
                  SearchBar *searchBar, QTableView *table, DeparturePanel *panel);

    // Whether a text is a pass's content, as a barcode reader types it.
    static bool looksLikePass(const QString &text);
    // The pass read: what became of it, in a line for the operator. shown, when given, gets the
    // visit's name and photo before the question.
    using Shown = std::function<void(const QString &name, const QImage &photo)>;
    QString handle(const QString &content, const Shown &shown = {});

private:
    Zandrel *window;
    RecordListEditor *records;
    RecordsFilterModel *filter;
    SearchBar *searchBar;
    QTableView *table;
    DeparturePanel *panel;
};
