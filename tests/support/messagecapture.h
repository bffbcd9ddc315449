#pragma once

#include "ui/messages.h"

#include <QStringList>

#include <functional>

// Message boxes as the page tests see them: with setMessageSink(collect)
// a box is not shown; its text goes to g_messages, and g_atMessage, when
// set, runs while the box "shows" to look at the state at that moment.
// collectCaptioned records "caption|text" instead.
inline QStringList g_messages;
inline std::function<void()> g_atMessage;

inline void collect(const QString &, const QString &text)
{
    g_messages << text;
    if (g_atMessage)
        g_atMessage();
}

inline void collectCaptioned(const QString &caption, const QString &text)
{
    g_messages.append(caption + QLatin1Char('|') + text);
}
