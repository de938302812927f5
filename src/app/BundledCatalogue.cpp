/*
 * Starts the catalogue server as a child process, learns its address from the child's standard
 * output, and stops it on destruction. `start()` blocks until the address line arrives or the time
 * runs out, and the returned object owns the running process.
 */
#include "app/BundledCatalogue.h"

#include <sys/prctl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <csignal>
#include <iostream>

#include "platform/Resources.h"

namespace corvisto {
namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 2000;
constexpr QByteArrayView kListeningPrefix = "listening on ";

}  // namespace

std::unique_ptr<BundledCatalogue> BundledCatalogue::start() {
    std::unique_ptr<BundledCatalogue> service(new BundledCatalogue);
    QProcess& process = service->m_process;
    process.setProgram(QCoreApplication::applicationDirPath() + "/corvisto-catalogue-server");
    // Port 0 lets the system choose a free port, so the address is known only once the service
    // prints it.
    process.setArguments({"--root",
                          QString::fromStdString((resourceDirectory() / "sample").string()),
                          "--host", "127.0.0.1", "--port", "0"});
    // The service's request log is for operators, not for the app's terminal.
    process.setStandardErrorFile(QProcess::nullDevice());
    // A crashed or killed app must not leave the service running.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // The parent-death signal is tied to the thread that forks the child, so start this from a
    // thread that lives as long as the app.
    process.start(QIODevice::ReadOnly);
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // One deadline covers the whole loop, so other output lines cannot extend the wait.
    while (process.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        while (process.canReadLine()) {
            const QByteArray line = process.readLine().trimmed();
            if (line.startsWith(kListeningPrefix)) {
                service->m_url = QString::fromUtf8(line.mid(kListeningPrefix.size()));
                return service;
            }
        }
    }
    std::cerr << "the bundled sample catalogue could not be served: "
              << process.errorString().toStdString() << '\n';
    // Returning null destroys `service`, whose destructor stops a child that started but never
    // announced an address.
    return nullptr;
}

BundledCatalogue::~BundledCatalogue() {
    m_process.terminate();
    if (!m_process.waitForFinished(kStopTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(kStopTimeoutMs);
    }
}

}  // namespace corvisto
