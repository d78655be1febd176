#pragma once

#include "LatestResult.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The size of a removal row's audio file, read off the main thread and set as
// `sizeText` back on it. A new path clears the text, and a result that arrives
// for an older path is dropped, so a row never shows another file's size.
class RemovalFileSize : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    // Whether the file may be read at all (the row shows sizes and has a local file).
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QString sizeText READ sizeText NOTIFY sizeTextChanged)
    // Reads started so far; tests check that none happens when it must not.
    Q_PROPERTY(int readCount READ readCount NOTIFY readCountChanged)

public:
    // Size in bytes of the item at a path; nothing when it cannot be read.
    using Stat = std::function<std::optional<qint64>(const QString &path)>;

    explicit RemovalFileSize(QObject *parent = nullptr);

    [[nodiscard]] QString path() const { return m_path; }
    void setPath(const QString &path);
    [[nodiscard]] bool active() const { return m_active; }
    void setActive(bool active);
    [[nodiscard]] QString sizeText() const { return m_sizeText; }
    [[nodiscard]] int readCount() const { return m_readCount; }

    // Replaces how every instance reads sizes (tests); an empty function restores QFileInfo.
    static void setStat(Stat stat);
    [[nodiscard]] static std::optional<qint64> fileSize(const QString &path);

signals:
    void pathChanged();
    void activeChanged();
    void sizeTextChanged();
    void readCountChanged();

private:
    void start();
    void setSizeText(const QString &text);

    QString m_path;
    bool m_active = false;
    QString m_sizeText;
    int m_readCount = 0;
    LatestResult<std::optional<qint64>> m_read;
    bool m_startPending = false;
};
