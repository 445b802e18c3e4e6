#pragma once
// What the kernel counts of a running process, for the tests and the benchmark.
#include <QByteArray>
#include <QDir>
#include <QFile>

// How often a process has gone to sleep and been woken, all threads: its voluntary context
// switches. Unlike CPU time, the count hardly depends on what else the machine runs.
inline qint64 wakeups(qint64 pid)
{
    qint64 count = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:"))
                count += line.mid(24).trimmed().toLongLong();
        }
    }
    return count;
}
