#pragma once

#include "AppCopy.h"
#include "CopyProperties.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Words several views share, the menus, the windows, the updater and the about box, for the views.
class AppCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppCopy)
    QML_SINGLETON
    TAVRIN_APP_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};

// The main window: welcome screen, toolbar items, library popover, pairing sheet, for the views.
class MainWindowCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MainWindowCopy)
    QML_SINGLETON
    TAVRIN_MAIN_WINDOW_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
    Q_INVOKABLE QString spacedPIN(const QString &pin) const { return MainWindowCopy::spacedPIN(pin); }
    // Seconds left until `expiresAt`, counted at `now`.
    Q_INVOKABLE QString countdownText(const QDateTime &expiresAt, const QDateTime &now) const
    {
        return MainWindowCopy::countdownText(expiresAt, now);
    }
    Q_INVOKABLE QString pairingRequestTitle(const QString &deviceName) const
    {
        return MainWindowCopy::pairingRequestTitle(deviceName);
    }
    Q_INVOKABLE QString pairingSuccessText(const QString &deviceName) const
    {
        return MainWindowCopy::pairingSuccessText(deviceName);
    }
};

// The swipe deck, the track card and its look-up panel, for the views.
class DeckCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DeckCopy)
    QML_SINGLETON
    TAVRIN_DECK_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};

// The filter bar, its popovers and the playlist menus, for the views.
class FilterBarCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FilterBarCopy)
    QML_SINGLETON
    TAVRIN_FILTER_BAR_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};

// The Review tab and the apply and undo sheets, for the views.
class ChangeListCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ChangeListCopy)
    QML_SINGLETON
    TAVRIN_CHANGE_LIST_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};

// The settings window's tabs and sheets, for the views.
class SettingsCopyObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SettingsCopy)
    QML_SINGLETON
    TAVRIN_SETTINGS_TEXTS(TAVRIN_COPY_PROPERTY)
public:
    using QObject::QObject;
};

// The removal reasons' words for the views, in the order of the Sort Out menus:
// RemovalReasons.labels[i], RemovalReasons.actionLabels[i], RemovalReasons.symbols[i].
class RemovalReasonsObject : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RemovalReasons)
    QML_SINGLETON
    Q_PROPERTY(QStringList labels READ labels CONSTANT)
    Q_PROPERTY(QStringList actionLabels READ actionLabels CONSTANT)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT)
public:
    using QObject::QObject;
    QStringList labels() const;
    QStringList actionLabels() const;
    QStringList symbols() const;
};
