import QtQuick
import QtQuick.Controls

// "Legal Notices": the third-party software the application ships and its licences.
ApplicationWindow {
    objectName: "legalNoticesWindow"
    title: "Legal Notices"
    width: 520
    height: 480

    ScrollView {
        anchors.fill: parent
        anchors.margins: 16
        Label {
            width: 480
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            text: "Tavrin uses the following software:\n\n"
                  + "Qt 6 — GNU Lesser General Public License v3\n"
                  + "simdjson — Apache License 2.0\n"
                  + "zlib — zlib License\n"
                  + "SQLite — public domain\n"
                  + "TagLib — GNU Lesser General Public License v2.1\n"
                  + "libqrencode — GNU Lesser General Public License v2.1\n"
                  + "Avahi — GNU Lesser General Public License v2.1\n"
                  + "OpenSSL — Apache License 2.0\n"
                  + "FFmpeg — GNU Lesser General Public License v2.1\n"
                  + "rekordbox sample files in testdata/ (pyrekordbox, Copyright (c) 2022-2025 Dylan Jones) — MIT License\n"
        }
    }
}
