#include "platform/PrinterQueue.h"
#include "platform/SystemTexts.h"
#include "printers/PrinterStatusMonitor.h"
#include "support/PrivateCups.h"
#include "support/SnmpAgent.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QtTest>

using ollavan::testsupport::PrivateCups;
namespace bits = platform::printer_status;

namespace {

// The loopback address of this test's SNMP agent.
const QString agentAddress = QStringLiteral("127.0.0.164");

QString text(const char *windowsWording)
{
    return QString::fromUtf8(platform::systemText(windowsWording));
}

}  // namespace

class TestCupsStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void mapsReasonsToQueueStatus_data();
    void mapsReasonsToQueueStatus();
    void mapsStoppedRejectingAndMissingQueues();
    void reportsPrintingWhileAJobRuns();
    void findsHostOfDeviceUri_data();
    void findsHostOfDeviceUri();
    void statusCommandShowsTheAgentsView();

private:
    bool installBackend(const QString &scheme, const QByteArray &script);
    bool setDeviceUri(const QString &queue, const QString &uri);
    int runStatus(const QStringList &arguments, QString *output);

    PrivateCups cups;
};

void TestCupsStatus::initTestCase()
{
    // Without a print server to ask, no queue is found.
    QVERIFY(!platform::printerQueue().queueInfo("office").found);
    QCOMPARE(PrinterStatusMonitor::check("office").text, QStringLiteral("Not installed"));

    QString error;
    QVERIFY2(cups.start(&error), qPrintable(error));
    QVERIFY2(cups.addQueue("office", PrivateCups::Raw, &error), qPrintable(error));
    // Backends for the device URIs the queues below use. Nothing is printed through "socket"; "hold" keeps
    // a job processing until the test releases it.
    QVERIFY(installBackend("socket", "#!/bin/sh\n[ $# -eq 0 ] && echo 'network socket \"Unknown\" \"test\"'\n"
                                     "exit 0\n"));
    QVERIFY(installBackend("hold", "#!/bin/sh\n[ $# -eq 0 ] && exit 0\n"
                                   "release=${DEVICE_URI#hold:}\n"
                                   "while [ ! -e \"$release\" ]; do sleep 0.2; done\n"
                                   "cat > /dev/null\nexit 0\n"));
}

void TestCupsStatus::cleanupTestCase()
{
    cups.stop();
}

void TestCupsStatus::init()
{
    // Every case starts from an idle, enabled, accepting queue without reasons.
    QString error;
    QVERIFY2(cups.enableQueue("office", &error), qPrintable(error));
    QCOMPARE(cups.run("cupsaccept", {"office"}), 0);
    QVERIFY2(cups.setReasons("office", {}, &error), qPrintable(error));
}

bool TestCupsStatus::installBackend(const QString &scheme, const QByteArray &script)
{
    QFile backend(cups.directory() + "/lib/backend/" + scheme);
    if (!backend.open(QIODevice::WriteOnly) || backend.write(script) != script.size())
        return false;
    backend.close();
    // cupsd runs a backend as root only when nobody else may write it.
    return backend.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool TestCupsStatus::setDeviceUri(const QString &queue, const QString &uri)
{
    QString output;
    const int code = cups.run("lpadmin", {"-p", queue, "-v", uri}, &output);
    if (code != 0)
        qWarning("lpadmin: %s", qPrintable(output));
    return code == 0;
}

int TestCupsStatus::runStatus(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral(OLLAVAN_BIN_DIR "/ollavan"), arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    *output = QString::fromUtf8(process.readAllStandardOutput()) +
              QString::fromUtf8(process.readAllStandardError());
    return process.exitCode();
}

void TestCupsStatus::mapsReasonsToQueueStatus_data()
{
    QTest::addColumn<QStringList>("reasons");
    QTest::addColumn<quint32>("status");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("label");

    QTest::newRow("none") << QStringList() << 0u << 1 << "Ready";
    QTest::newRow("offline-report") << QStringList{"offline-report"} << bits::Offline << 5 << "Offline";
    QTest::newRow("connecting-to-device")
        << QStringList{"connecting-to-device"} << bits::NotAvailable << 5 << "Offline";
    QTest::newRow("media-jam-error") << QStringList{"media-jam-error"} << bits::PaperJam << 4 << "Paper jam";
    QTest::newRow("media-empty-error")
        << QStringList{"media-empty-error"} << bits::PaperOut << 4 << "Out of paper";
    QTest::newRow("media-needed-report")
        << QStringList{"media-needed-report"} << bits::PaperOut << 4 << "Out of paper";
    QTest::newRow("door-open-report")
        << QStringList{"door-open-report"} << bits::DoorOpen << 3 << "Cover open";
    QTest::newRow("cover-open-warning")
        << QStringList{"cover-open-warning"} << bits::DoorOpen << 3 << "Cover open";
    QTest::newRow("toner-empty-error")
        << QStringList{"toner-empty-error"} << bits::NoToner << 4 << "Out of toner";
    QTest::newRow("marker-supply-empty-warning")
        << QStringList{"marker-supply-empty-warning"} << bits::NoToner << 4 << "Out of toner";
    QTest::newRow("toner-low-report")
        << QStringList{"toner-low-report"} << bits::TonerLow << 3 << "Low toner";
    QTest::newRow("marker-supply-low-report")
        << QStringList{"marker-supply-low-report"} << bits::TonerLow << 3 << "Low toner";
    QTest::newRow("other error") << QStringList{"fuser-over-temp-error"} << bits::Error << 4 << "Error";
    QTest::newRow("other report") << QStringList{"developer-low-report"} << 0u << 1 << "Ready";
    QTest::newRow("offline and jammed") << QStringList{"media-jam-error", "offline-report"}
                                        << (bits::PaperJam | bits::Offline) << 5 << "Offline";
    QTest::newRow("jammed and low toner") << QStringList{"toner-low-report", "media-jam-error"}
                                          << (bits::PaperJam | bits::TonerLow) << 4 << "Paper jam";
}

void TestCupsStatus::mapsReasonsToQueueStatus()
{
    QFETCH(QStringList, reasons);
    QFETCH(quint32, status);
    QFETCH(int, level);
    QFETCH(QString, label);

    QString error;
    QVERIFY2(cups.setReasons("office", reasons, &error), qPrintable(error));
    const platform::PrinterQueueInfo info = platform::printerQueue().queueInfo("office");
    QVERIFY(info.found);
    QCOMPARE(info.status, status);
    QVERIFY2(info.portName.startsWith("capture:"), qPrintable(info.portName));

    const PrinterStatusSnapshot snapshot = PrinterStatusMonitor::check("office");
    QCOMPARE(snapshot.level, level);
    QCOMPARE(snapshot.text, label);
    QCOMPARE(snapshot.detail, level == 5 ? text("Windows reports that the printer is offline.")
                                         : text("Windows print queue status"));
    QVERIFY(snapshot.host.isEmpty());
}

void TestCupsStatus::mapsStoppedRejectingAndMissingQueues()
{
    QString error;
    QVERIFY2(cups.disableQueue("office", "maintenance", &error), qPrintable(error));
    QCOMPARE(platform::printerQueue().queueInfo("office").status & bits::Paused, bits::Paused);
    QCOMPARE(PrinterStatusMonitor::check("office").text, QStringLiteral("Paused"));
    QVERIFY2(cups.enableQueue("office", &error), qPrintable(error));
    QCOMPARE(platform::printerQueue().queueInfo("office").status, 0u);

    QVERIFY2(cups.setReasons("office", {"paused"}, &error), qPrintable(error));
    QCOMPARE(platform::printerQueue().queueInfo("office").status & bits::Paused, bits::Paused);
    QCOMPARE(PrinterStatusMonitor::check("office").text, QStringLiteral("Paused"));
    QVERIFY2(cups.enableQueue("office", &error), qPrintable(error));
    QVERIFY2(cups.setReasons("office", {}, &error), qPrintable(error));

    QCOMPARE(cups.run("cupsreject", {"office"}), 0);
    QCOMPARE(platform::printerQueue().queueInfo("office").status, bits::Paused);
    QCOMPARE(cups.run("cupsaccept", {"office"}), 0);
    QCOMPARE(PrinterStatusMonitor::check("office").text, QStringLiteral("Ready"));

    const platform::PrinterQueueInfo missing = platform::printerQueue().queueInfo("no-such-queue");
    QVERIFY(!missing.found);
    const PrinterStatusSnapshot snapshot = PrinterStatusMonitor::check("no-such-queue");
    QCOMPARE(snapshot.level, 5);
    QCOMPARE(snapshot.text, QStringLiteral("Not installed"));
    QCOMPARE(snapshot.detail, text("Windows could not find this printer."));
    // A name CUPS cannot have is simply not found.
    QVERIFY(!platform::printerQueue().queueInfo("Office Laser / 2").found);
    QVERIFY(!platform::printerQueue().queueInfo("").found);
}

void TestCupsStatus::reportsPrintingWhileAJobRuns()
{
    const QString release = cups.directory() + "/release-busy";
    QString error;
    QVERIFY2(cups.addQueue("busy", PrivateCups::Raw, &error), qPrintable(error));
    QVERIFY(setDeviceUri("busy", "hold:" + release));
    QString output;
    QCOMPARE(cups.run("lp",
                      {"-d", "busy", QStringLiteral(OLLAVAN_SOURCE_DIR "/tests/fuzz/corpus/valid-printer")},
                      &output),
             0);
    QDeadlineTimer deadline(60000);
    while (!(platform::printerQueue().queueInfo("busy").status & bits::Printing) && !deadline.hasExpired())
        QThread::msleep(100);
    const PrinterStatusSnapshot snapshot = PrinterStatusMonitor::check("busy");
    QFile(release).open(QIODevice::WriteOnly);
    QCOMPARE(snapshot.level, 2);
    QCOMPARE(snapshot.text, QStringLiteral("Printing"));
    deadline.setRemainingTime(60000);
    while ((platform::printerQueue().queueInfo("busy").status & bits::Printing) && !deadline.hasExpired())
        QThread::msleep(100);
    QCOMPARE(PrinterStatusMonitor::check("busy").text, QStringLiteral("Ready"));
}

void TestCupsStatus::findsHostOfDeviceUri_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QString>("host");

    QTest::newRow("socket") << "socket://192.168.1.20:9100"
                            << "192.168.1.20";
    QTest::newRow("socket name") << "socket://printer.example.test"
                                 << "printer.example.test";
    QTest::newRow("ipp") << "ipp://printer.example.test:631/ipp/print"
                         << "printer.example.test";
    QTest::newRow("ipps") << "ipps://10.1.2.3/ipp/print"
                          << "10.1.2.3";
    QTest::newRow("lpd") << "lpd://office-laser/queue"
                         << "office-laser";
    QTest::newRow("http") << "http://10.4.4.4:631/printers/x"
                          << "10.4.4.4";
    QTest::newRow("user in uri") << "ipp://user:secret@10.5.5.5/ipp"
                                 << "10.5.5.5";
    QTest::newRow("usb") << "usb://HP/LaserJet?serial=12"
                         << "";
    QTest::newRow("file") << "file:///dev/null"
                          << "";
    QTest::newRow("dnssd") << "dnssd://Office._ipp._tcp.local/"
                           << "";
    QTest::newRow("capture") << "capture:/tmp/jobs"
                             << "";
    QTest::newRow("not a uri") << "USB001"
                               << "";
}

void TestCupsStatus::findsHostOfDeviceUri()
{
    QFETCH(QString, uri);
    QFETCH(QString, host);
    QCOMPARE(platform::printerQueue().portHost(uri), host);
}

void TestCupsStatus::statusCommandShowsTheAgentsView()
{
    const QString errorsOid = QStringLiteral("1.3.6.1.2.1.25.3.5.1.2.1");
    SnmpAgent agent(agentAddress);
    agent.serve("1.3.6.1.2.1.25.3.2.1.5.1", "integer", "2");
    agent.serve("1.3.6.1.2.1.25.3.5.1.1.1", "integer", "3");
    agent.serveChanging(errorsOid, "octet", "14");
    agent.serve("1.3.6.1.2.1.43.11.1.1.9.1.1", "integer", "35");
    agent.serve("1.3.6.1.2.1.43.11.1.1.8.1.1", "integer", "70");
    QString error;
    QVERIFY2(agent.start(&error), qPrintable(error));

    QVERIFY2(cups.addQueue("Q", PrivateCups::Raw, &error), qPrintable(error));
    // A queue whose device names a host is asked over SNMP.
    QVERIFY(setDeviceUri("Q", "socket://" + agentAddress + ":9100"));
    QCOMPARE(platform::printerQueue().queueInfo("Q").portName, "socket://" + agentAddress + ":9100");

    QString output;
    QCOMPARE(runStatus({"status", "Q"}, &output), 0);
    QVERIFY2(output.contains("Paper jam"), qPrintable(output));
    QVERIFY2(output.contains("Live SNMP status · " + agentAddress + " · Toner 50%"), qPrintable(output));
    QVERIFY2(output.contains("50%"), qPrintable(output));

    QCOMPARE(runStatus({"--json", "status", "Q"}, &output), 0);
    const QJsonArray answers = QJsonDocument::fromJson(output.toUtf8()).array();
    QCOMPARE(answers.size(), 1);
    const QJsonObject answer = answers.first().toObject();
    QCOMPARE(answer.value("printer").toString(), QStringLiteral("Q"));
    QCOMPARE(answer.value("level").toInt(), 4);
    QCOMPARE(answer.value("text").toString(), QStringLiteral("Paper jam"));
    QCOMPARE(answer.value("host").toString(), agentAddress);
    QCOMPARE(answer.value("tonerPercent").toInt(), 50);

    // The agent's later answers reach the next call.
    QVERIFY(agent.change(errorsOid, "octet", "00"));
    QCOMPARE(runStatus({"--json", "status", "Q"}, &output), 0);
    QCOMPARE(QJsonDocument::fromJson(output.toUtf8()).array().first().toObject().value("text").toString(),
             QStringLiteral("Ready"));

    // A silent agent and an idle queue: nothing reliable is known.
    agent.stop();
    QCOMPARE(runStatus({"status", "Q"}, &output), 0);
    QVERIFY2(output.contains("Unknown"), qPrintable(output));
    QVERIFY2(
        output.contains(text("SNMP did not respond; Windows queue reports no error · %1").arg(agentAddress)),
        qPrintable(output));
    const QStringList row = output.split('\n').filter(QRegularExpression("^Q\\s"));
    QCOMPARE(row.size(), 1);
    QVERIFY2(row.first().contains(QRegularExpression("^Q\\s+6\\s+Unknown\\s")), qPrintable(row.first()));

    // Every installed printer when none is named, and a missing one fails while still being listed.
    QCOMPARE(runStatus({"--json", "status"}, &output), 0);
    QStringList printers;
    for (const QJsonValue &value : QJsonDocument::fromJson(output.toUtf8()).array())
        printers.append(value.toObject().value("printer").toString());
    printers.sort();
    QCOMPARE(printers, (QStringList{"Q", "busy", "office"}));
    QCOMPARE(runStatus({"status", "office", "gone"}, &output), 2);
    QVERIFY2(output.contains("Not installed"), qPrintable(output));
}

QTEST_GUILESS_MAIN(TestCupsStatus)
#include "tst_cupsstatus.moc"
