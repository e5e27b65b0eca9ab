// Printer status against real services: queue states of a private cupsd, the SNMP exchange with a scripted
// peer (answers, retries, malformed and foreign datagrams), net-snmp's agent, and `ollavan status` over both.
#include "platform/PrinterQueue.h"
#include "printers/PrinterStatusMonitor.h"
#include "printers/SnmpInternals.h"
#include "support/PrivateCups.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <future>
#include <sys/prctl.h>

using namespace snmp::internals;
using ollavan::testsupport::PrivateCups;
namespace bits = platform::printer_status;

namespace {

const QStringList objects{"1.3.6.1.2.1.25.3.2.1.5.1", "1.3.6.1.2.1.25.3.5.1.1.1", "1.3.6.1.2.1.25.3.5.1.2.1",
                          "1.3.6.1.2.1.43.11.1.1.9.1.1", "1.3.6.1.2.1.43.11.1.1.8.1.1"};

QByteArray response(const QStringList &oids, int value, int status = 0)
{
    QByteArray list;
    for (const QString &oid : oids)
        list += tlv(0x30, oidTlv(oid) + integerTlv(value));
    return tlv(0x30, integerTlv(0) + tlv(0x04, "public") +
                         tlv(0xA2, integerTlv(1) + integerTlv(status) + integerTlv(0) + tlv(0x30, list)));
}

// A printer's agent on 127.0.0.161:161 as the script makes it answer, on a thread of its own (the client
// blocks). Each request is recorded; the script's replies go to its sender from the peer's port, from another
// port (From 1) or from another address (From 2).
class ScriptedPeer
{
public:
    using Script = std::function<QList<QPair<int, QByteArray>>(const QStringList &oids, int index)>;
    explicit ScriptedPeer(Script script) : script(std::move(script)) { bound.get_future().wait(); }
    ~ScriptedPeer()
    {
        stopping = true;
        thread.join();
    }
    QList<QByteArray> requests()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return received;
    }

private:
    void run()
    {
        QUdpSocket socket;
        const bool listening = socket.bind(QHostAddress("127.0.0.161"), 161);
        bound.set_value();
        while (listening && !stopping) {
            if (!socket.waitForReadyRead(50))
                continue;
            QByteArray datagram(int(socket.pendingDatagramSize()), Qt::Uninitialized);
            QHostAddress sender;
            quint16 port = 0;
            datagram.truncate(int(socket.readDatagram(datagram.data(), datagram.size(), &sender, &port)));
            QStringList oids;  // message, version, community, PDU, request-id, status, index, bindings
            BerReaderHandle reader(datagram);
            qint64 number = 0;
            int end = 0;
            if (reader.readHeader(0x30) && reader.readInteger(&number) && reader.skipValue(0x04) &&
                reader.readHeader(0xA0) && reader.readInteger(&number) && reader.readInteger(&number) &&
                reader.readInteger(&number) && reader.readHeader(0x30, &end))
                while (reader.position() < end && reader.readHeader(0x30) &&
                       !(oids << reader.readOid()).isEmpty())
                    reader.readValue();
            mutex.lock();
            received << datagram;
            mutex.unlock();
            for (const auto &[from, reply] : script(oids, int(received.size()) - 1)) {
                QUdpSocket stranger;
                if (from == 0)
                    socket.writeDatagram(reply, sender, port);
                else if (stranger.bind(QHostAddress(from == 1 ? "127.0.0.161" : "127.0.0.162")))
                    stranger.writeDatagram(reply, sender, port);
            }
        }
    }

    Script script;
    std::promise<void> bound;
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    QList<QByteArray> received;
    std::thread thread{[this] { run(); }};
};

// net-snmp's agent on 127.0.0.163:161 serving fixed values (snmpd's override lines) and nothing of the
// machine's.
class Agent
{
public:
    explicit Agent(const QStringList &overrides)
    {
        QFile config(folder.filePath("snmpd.conf"));
        config.open(QIODevice::WriteOnly);
        config.write(("agentAddress udp:127.0.0.163:161\nrocommunity public\noverride ." +
                      overrides.join("\noverride .") + '\n')
                         .toLatin1());
        config.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("SNMP_PERSISTENT_DIR", folder.path());
        environment.insert("MIBS", "");  // no MIB files to load
        process.setProcessEnvironment(environment);
        process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });  // ends with the test
        process.start("snmpd",
                      {"-f", "-Lf", folder.filePath("log"), "-C", "-I", "-smux", "-c", config.fileName()});
        for (int tries = 0; tries < 50 && !answers() && process.state() != QProcess::NotRunning; ++tries)
            QThread::msleep(100);
    }
    ~Agent() { stop(); }
    bool answers()
    {
        return QProcess::execute("snmpget", {"-v1", "-c", "public", "-t", "0.2", "-r", "0", "-Oqv",
                                             "127.0.0.163", ".1.3.6.1.2.1.1.3.0"}) == 0;
    }
    void stop()
    {
        process.terminate();
        process.waitForFinished();
    }

private:
    QTemporaryDir folder;
    QProcess process;
};

QPair<int, QString> runOllavan(const QStringList &arguments)
{
    QProcess process;
    process.start(OLLAVAN_BIN_DIR "/ollavan", arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput() + process.readAllStandardError()};
}

}  // namespace

class TestPrinterStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void queueStates_data();
    void queueStates();
    void exchange_data();
    void exchange();
    void agentAndStatusCommand();

private:
    PrivateCups cups;
};

void TestPrinterStatus::initTestCase()
{
    QString error;
    QVERIFY2(cups.start(&error), qPrintable(error));
    QVERIFY2(cups.addQueue("office", PrivateCups::Raw, &error) &&
                 cups.addQueue("net", PrivateCups::Raw, &error),
             qPrintable(error));
    // A queue whose device names a host is asked over SNMP; nothing is printed through it.
    QFile backend(cups.directory() + "/lib/backend/socket");
    QVERIFY(backend.open(QIODevice::WriteOnly) && backend.write("#!/bin/sh\nexit 0\n") > 0);
    backend.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(cups.run("lpadmin", {"-p", "net", "-v", "socket://127.0.0.163:9100"}), 0);
    QStringList hosts;
    for (const char *uri :
         {"socket://192.168.1.20:9100", "ipp://printer.example:631/ipp", "lpd://laser/queue",
          "ipp://user:secret@10.5.5.5/ipp", "usb://HP/LaserJet?serial=1", "dnssd://Office._ipp._tcp.local/",
          "capture:/tmp/jobs"})
        hosts << platform::printerQueue().portHost(uri);
    QCOMPARE(hosts, QStringList({"192.168.1.20", "printer.example", "laser", "10.5.5.5", "", "", ""}));
}

void TestPrinterStatus::queueStates_data()
{
    QTest::addColumn<QString>("state");  // printer-state-reasons, or !stopped, !rejecting, !missing
    QTest::addColumn<quint32>("status");
    QTest::addColumn<QString>("shown");
    const auto row = [](const char *state, quint32 status, const char *shown) {
        QTest::newRow(*state ? state : "no reasons") << QString(state) << status << QString(shown);
    };
    row("", 0, "1 Ready");
    row("offline-report", bits::Offline, "5 Offline");
    row("connecting-to-device", bits::NotAvailable, "5 Offline");
    row("media-jam-error", bits::PaperJam, "4 Paper jam");
    row("media-empty-error", bits::PaperOut, "4 Out of paper");
    row("media-needed-report", bits::PaperOut, "4 Out of paper");
    row("cover-open-warning", bits::DoorOpen, "3 Cover open");
    row("door-open-report", bits::DoorOpen, "3 Cover open");
    row("toner-empty-error", bits::NoToner, "4 Out of toner");
    row("marker-supply-empty-warning", bits::NoToner, "4 Out of toner");
    row("marker-supply-low-report", bits::TonerLow, "3 Low toner");
    row("fuser-over-temp-error", bits::Error, "4 Error");
    row("developer-low-report", 0, "1 Ready");
    row("paused", bits::Paused, "3 Paused");
    row("media-jam-error,offline-report", bits::PaperJam | bits::Offline, "5 Offline");
    row("toner-low-report,media-jam-error", bits::PaperJam | bits::TonerLow, "4 Paper jam");
    row("!stopped", bits::Paused, "3 Paused");
    row("!rejecting", bits::Paused, "3 Paused");
    row("!missing", 0, "5 Not installed");
}

void TestPrinterStatus::queueStates()
{
    QFETCH(QString, state);
    QFETCH(quint32, status);
    QFETCH(QString, shown);
    QString error;
    if (state == "!stopped")
        QVERIFY2(cups.disableQueue("office", "maintenance", &error), qPrintable(error));
    else if (state == "!rejecting")
        QCOMPARE(cups.run("cupsreject", {"office"}), 0);
    else
        QVERIFY2(cups.setReasons("office", state.split(',', Qt::SkipEmptyParts), &error), qPrintable(error));
    const QString queue = state == "!missing" ? "cellar" : "office";
    const platform::PrinterQueueInfo info = platform::printerQueue().queueInfo(queue);
    const PrinterStatusSnapshot snapshot = PrinterStatusMonitor::check(queue);
    QVERIFY(cups.enableQueue("office") && cups.run("cupsaccept", {"office"}) == 0 &&
            cups.setReasons("office", {}));
    QCOMPARE(info.found, state != "!missing");
    QCOMPARE(info.status, status);
    QCOMPARE(QStringLiteral("%1 %2").arg(snapshot.level).arg(snapshot.text), shown);
    QVERIFY(snapshot.host.isEmpty());
}

void TestPrinterStatus::exchange_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<QString>(
        "values");  // which of the five objects came back with 3, and the number of requests
    QTest::newRow("answers") << 0 << "11111 1";
    QTest::newRow("silent to the first attempt") << 1 << "11111 2";
    QTest::newRow("foreign and malformed datagrams first") << 2 << "11111 1";
    QTest::newRow("refuses the combined request") << 3 << "11010 8";
    QTest::newRow("silent") << 4 << "00000 12";
}

void TestPrinterStatus::exchange()
{
    QFETCH(int, behaviour);
    QFETCH(QString, values);
    ScriptedPeer peer([behaviour](const QStringList &oids, int index) -> QList<QPair<int, QByteArray>> {
        const QByteArray good = response(oids, 3);
        switch (behaviour) {
        case 1:
            return index == 0 ? QList<QPair<int, QByteArray>>() : QList{qMakePair(0, good)};
        case 2:
            return {{1, response(oids, 5)}, {2, response(oids, 5)},    {0, "\x30\x85garbage"},
                    {0, good.chopped(1)},   {0, response(oids, 5, 2)}, {0, good}};
        case 3:  // the combined request is refused; alone, the errors object is silent and the maximum
                 // answers under another OID
            if (oids.size() > 1)
                return {{0, response(oids, 3, 1)}};
            if (oids.value(0) == objects[2])
                return {};
            return {{0, response({oids.value(0) + (oids.value(0) == objects[4] ? ".0" : "")}, 3)}};
        case 4:
            return {};
        }
        return {{0, good}};
    });
    const snmp::ValueMap answered = snmp::queryPrinterOids("127.0.0.161", objects);
    QString shown;
    for (const QString &oid : objects)
        shown += answered.value(oid) == QVariant(qint64(3)) ? '1' : '0';
    QCOMPARE(shown + ' ' + QString::number(peer.requests().size()), values);
    const QList<QByteArray> requests = peer.requests();
    QVERIFY(requests.size() < 2 || requests[1] == requests[0]);  // a retry repeats the request
}

void TestPrinterStatus::agentAndStatusCommand()
{
    Agent agent({objects[0] + " integer 2", objects[1] + " integer 3", objects[2] + " octet_str 0x1400",
                 objects[3] + " integer 35", objects[4] + " integer 70"});
    QVERIFY2(agent.answers(), "snmpd did not start");
    const snmp::ValueMap values =
        snmp::queryPrinterOids("127.0.0.163", objects + QStringList("1.3.6.1.2.1.43.99.1"));
    QCOMPARE(values.value(objects[2]), QVariant(QByteArray("\x14\x00", 2)));
    QCOMPARE(values.value(objects[4]), QVariant(qint64(70)));
    QCOMPARE(values.size(), 5);  // the object the agent does not have is left out

    auto [code, output] = runOllavan({"status", "net"});
    QCOMPARE(code, 0);
    QVERIFY2(output.contains("Paper jam") && output.contains("Live SNMP status · 127.0.0.163 · Toner 50%"),
             qPrintable(output));
    std::tie(code, output) = runOllavan({"status", "--json", "net", "office", "gone"});
    QCOMPARE(code, 2);  // a named printer is not installed; its row says so
    QStringList rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(output.section("\nollavan:", 0, 0).toUtf8()).array())
        rows << row["printer"].toString() + ' ' + row["levelName"].toString() + ' ' + row["host"].toString() +
                    ' ' + QString::number(row["tonerPercent"].toInt());
    QCOMPARE(rows, QStringList({"net critical 127.0.0.163 50", "office ready  -1", "gone offline  -1"}));
    agent.stop();
    std::tie(code, output) = runOllavan({"status", "net"});
    QVERIFY2(code == 0 && output.contains(QRegularExpression("\nnet +6 +Unknown +SNMP did not respond")),
             qPrintable(output));
}

QTEST_GUILESS_MAIN(TestPrinterStatus)
#include "tst_printerstatus.moc"
