#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// The app's one small modal dialog: a titled panel, a message and one or two
// buttons whose presses run optional callbacks; it always closes itself.
class ConfirmDialog : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ConfirmDialogBackend)
    QML_UNCREATABLE("Created by the code that asks the question")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString content READ content CONSTANT)
    Q_PROPERTY(int panelHeight READ panelHeight CONSTANT)
    Q_PROPERTY(QString labelYes READ labelYes CONSTANT)
    Q_PROPERTY(QString labelNo READ labelNo CONSTANT)
    Q_PROPERTY(bool hasNo READ hasNo CONSTANT)

public:
    static inline const QString DEFAULT_YES = QStringLiteral("확  인");
    static inline const QString LABEL_NO = QStringLiteral("취  소");
    static inline const QString OK_WIDE = QStringLiteral("확   인");

    // height is the panel's, chosen by the caller and applied by the view.
    explicit ConfirmDialog(const QString &title, const QString &content, int height = 350,
                           const QString &labelYes = DEFAULT_YES, bool hasNo = true,
                           QObject *parent = nullptr);

    void setYesCallback(std::function<void()> fn) { _yesCallback = std::move(fn); }
    void setNoCallback(std::function<void()> fn);

    // Slides the dialog in on the pop-up layer.
    void show();

    Q_INVOKABLE void pressYes();
    Q_INVOKABLE void pressNo();

    QString title() const { return _title; }
    QString content() const { return _content; }
    int panelHeight() const { return _height; }
    QString labelYes() const { return _labelYes; }
    QString labelNo() const { return LABEL_NO; }
    bool hasNo() const { return _hasNo; }

signals:
    void closed();

private:
    void finish(std::function<void()> callback);

    QString _title;
    QString _content;
    int _height;
    QString _labelYes;
    bool _hasNo;
    std::function<void()> _yesCallback;
    std::function<void()> _noCallback;
    bool _finished = false;
};
