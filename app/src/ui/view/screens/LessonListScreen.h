#pragma once

#include "view/renderer/LessonListItem.h"
#include "view/screens/BaseScreen.h"

#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// All 25 lessons with their best quiz scores; choosing one opens the study
// room on it and remembers it across runs.
class LessonListScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LessonListScreenBackend)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY rowsChanged)

public:
    static inline const QString TITLE = QStringLiteral("벰브릭 영단어");
    static inline const QString COLUMN_HEADING =
        QStringLiteral("         StudyRoom                             Test");

    explicit LessonListScreen(QObject *parent = nullptr);

    void initialize() override;
    void backKey() override;

    // A tap on a row; ignored while the list is still scrolling.
    Q_INVOKABLE void choose(int rowIndex, bool scrolling = false);

    const QList<LessonListItem> &items() const { return _items; }
    // For each row: text and background picture.
    QVariantList rows() const;
    int selectedRow() const { return _selected; }

signals:
    void rowsChanged();

private:
    QList<LessonListItem> _items;
    int _selected = -1;
};
