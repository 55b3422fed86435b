#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QQuickItem;

// A helper that fails ends the calling test function there.
#define STEP(call)                                                                                 \
    do {                                                                                           \
        call;                                                                                      \
        if (QTest::currentTestFailed())                                                            \
            return;                                                                                \
    } while (false)

// Small look-ups the UI tests share.
namespace UiQuery {

// The first item below root with that object name, depth first.
QQuickItem *childNamed(QQuickItem *root, const QString &name);
// The item's text property, empty without an item.
QString textOf(QQuickItem *item);
// Copies every file below from to the same place below to.
bool copyTree(const QString &from, const QString &to);

} // namespace UiQuery

// Every toast the app shows from now on, in order, each once in a row.
class ToastLog : public QObject
{
public:
    explicit ToastLog(QObject *parent = nullptr);

    const QStringList &texts() const { return _texts; }
    bool contains(const QString &text) const { return _texts.contains(text); }
    qsizetype count(const QString &text) const { return _texts.count(text); }
    bool isEmpty() const { return _texts.isEmpty(); }
    void clear() { _texts.clear(); }

private:
    QStringList _texts;
};
