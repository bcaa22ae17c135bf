// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of sync that need no server: texts made storable, COPY's binary rows read back however
// the server cuts them, connection strings that name a password, libpq's messages made one line.
#include "database/binarycopy.h"
#include "database/pgconnection.h"

#include <QTest>

#include <limits>

class BinaryCopyTest : public QObject
{
    Q_OBJECT

private slots:
    void storableTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("plain") << QStringLiteral("41521") << QByteArray("41521") << false;
        QTest::newRow("Cyrillic") << QStringLiteral("ЕСТЬ ПЛ.") << QByteArray("ЕСТЬ ПЛ.") << false;
        QTest::newRow("a pair") << QString::fromUtf8("\xf0\x9f\x94\xa5") << QByteArray("\xf0\x9f\x94\xa5")
                                << false;
        QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3)
                             << QByteArray("a\xef\xbf\xbd"
                                           "b")
                             << true;
        QTest::newRow("NUL at the end")
            << QString::fromUtf16(u"ab\0", 3) << QByteArray("ab\xef\xbf\xbd") << true;
        QTest::newRow("half a pair, as UTF-8 says it")
            << QString::fromUtf16(u"a\xd800", 2) << QByteArray("a?") << false;
    }

    void storableTexts()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, utf8);
        QFETCH(bool, replaced);
        bool wasReplaced = !replaced;
        QCOMPARE(database::storableUtf8(text, &wasReplaced), utf8);
        QCOMPARE(wasReplaced, replaced);
    }

    // Rows come back field for field wherever the stream is cut: the server sends whole rows, but
    // nothing in the format says it must.
    void rowsReadBackInPieces_data()
    {
        QTest::addColumn<int>("piece");
        for (const int piece : {1, 2, 3, 7, 19, 1 << 20})
            QTest::newRow(qPrintable(QStringLiteral("pieces of %1").arg(piece))) << piece;
    }

    void rowsReadBackInPieces()
    {
        QFETCH(int, piece);
        std::string stream = database::BinaryCopyWriter::header();
        database::BinaryCopyWriter writer(&stream);
        const QList<QByteArray> names{"steel_K1-\xff.json", QByteArray(), "a", QByteArray(5000, 'x')};
        for (const QByteArray &name : names) {
            writer.beginRow(2);
            writer.bytes(name);
            if (name.isEmpty())
                writer.null();
            else
                writer.text(QString::fromLatin1(name.toHex()));
        }
        stream += database::BinaryCopyWriter::trailer();

        QList<QByteArray> seen;
        int nulls = 0;
        database::BinaryCopyReader reader(
            [&](const QVector<const char *> &fields, const QVector<int> &lengths) {
                QCOMPARE(fields.size(), 2);
                seen.append(QByteArray(fields[0], lengths[0]));
                nulls += fields[1] ? 0 : 1;
                if (fields[1])
                    QCOMPARE(QByteArray(fields[1], lengths[1]), seen.last().toHex());
            });
        for (size_t at = 0; at < stream.size(); at += size_t(piece))
            QVERIFY(reader.add(stream.data() + at, int(std::min(stream.size() - at, size_t(piece)))));
        QVERIFY(reader.finished());
        QCOMPARE(seen, names);
        QCOMPARE(nulls, 1);
    }

    void damagedStreamsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        const std::string header = database::BinaryCopyWriter::header();
        QTest::newRow("text format") << QByteArray("steel_K1.json\t\\x00\n") + QByteArray(20, ' ');
        QTest::newRow("a header extension") << QByteArray(header.data(), 15) + QByteArray("\0\0\0\x04", 4);
        QTest::newRow("a negative length")
            << QByteArray(header.data(), int(header.size())) + QByteArray("\0\x01\xff\xff\xff\xf0", 6);
    }

    void damagedStreamsAreRefused()
    {
        QFETCH(QByteArray, stream);
        database::BinaryCopyReader reader([](const QVector<const char *> &, const QVector<int> &) {});
        QVERIFY(!reader.add(stream.constData(), stream.size()));
    }

    void passwords_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<bool>("namesPassword");
        QTest::addColumn<bool>("parses");
        QTest::newRow("keywords") << QStringLiteral("host=db1 dbname=plant user=steel_sync") << false << true;
        QTest::newRow("password keyword") << QStringLiteral("host=db1 password=x") << true << true;
        QTest::newRow("quoted password") << QStringLiteral("host=db1 password='a b'") << true << true;
        QTest::newRow("URI") << QStringLiteral("postgresql://steel_sync@db1/plant?sslmode=verify-full")
                             << false << true;
        QTest::newRow("URI with a password")
            << QStringLiteral("postgresql://steel_sync:x@db1/plant") << true << true;
        QTest::newRow("URI with a password parameter")
            << QStringLiteral("postgres://db1/plant?password=x") << true << true;
        QTest::newRow("empty password") << QStringLiteral("host=db1 password=''") << true << true;
        QTest::newRow("URI with an empty password")
            << QStringLiteral("postgresql://steel_sync:@db1/plant") << true << true;
        QTest::newRow("URI with an empty password parameter")
            << QStringLiteral("postgresql://db1/plant?password=") << true << true;
        QTest::newRow("URI with a password among other parameters")
            << QStringLiteral("postgresql://db1/plant?sslmode=require&password=S3cretPW") << true << true;
        QTest::newRow("not a connection string") << QStringLiteral("db1") << false << false;
    }

    void passwords()
    {
        QFETCH(QString, conninfo);
        QFETCH(bool, namesPassword);
        QFETCH(bool, parses);
        QString error;
        QCOMPARE(database::namesPassword(conninfo, &error), namesPassword);
        QCOMPARE(error.isEmpty(), parses);
    }

    // A connection string that does not parse is told by the part that is wrong, never quoted: a
    // password may stand anywhere in it. "S3cretPW" must appear in no message.
    void faultsNameThePartNotTheText_data()
    {
        QTest::addColumn<QString>("conninfo");
        QTest::addColumn<QString>("message");
        const struct
        {
            const char *conninfo;
            const char *message;
        } rows[] = {
            {"postgresql://steel_sync:S3cretPW@[::1:55433/plant", "the host's IPv6 address has no closing ]"},
            {"postgresql://S3cretPW@[]/plant", "the host's IPv6 address between [ and ] is empty"},
            {"postgresql://[::1]S3cretPW/plant",
             "the host's IPv6 address is followed by neither a port, a path nor a query"},
            {"postgresql://db1/plant?S3cretPW", "a query parameter has no \"=\""},
            {"postgresql://db1/plant?password=S3cret=PW", "a query parameter has more than one \"=\""},
            {"postgresql://db1/plant?S3cretPW=1", "a query parameter's name is none libpq knows"},
            {"postgresql://steel:S3cretPW%zz@db1/plant", "a %-escape is not % and two hexadecimal digits"},
            {"postgresql://steel:S3cretPW%00@db1/plant",
             "a %-escape stands for a NUL byte (%00), which no value may hold"},
            {"host=db1 password='S3cretPW", "a quoted value has no closing '"},
            {"host=db1 S3cretPW", "a keyword has no \"=\" and value after it"},
            {"host=db1 S3cretPW=1", "a keyword is none libpq knows"},
        };
        for (const auto &row : rows)
            QTest::newRow(row.message) << QString::fromUtf8(row.conninfo) << QString::fromUtf8(row.message);
    }
    void faultsNameThePartNotTheText()
    {
        QFETCH(QString, conninfo);
        QFETCH(QString, message);
        QString error;
        QVERIFY(!database::namesPassword(conninfo, &error));
        QCOMPARE(error, message);
        QString openError;
        QVERIFY(!database::Connection::open(conninfo, 1, &openError));
        QCOMPARE(openError, message);
    }

    void messagesOnOneLine_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("line");
        QTest::newRow("connection refused")
            << QByteArray("connection to server at \"db1\" (10.0.0.1), port 5432 failed: Connection refused\n"
                          "\tIs the server running on that host and accepting TCP/IP connections?\n")
            << QStringLiteral(
                   "connection to server at \"db1\" (10.0.0.1), port 5432 failed: Connection refused; "
                   "Is the server running on that host and accepting TCP/IP connections?");
        QTest::newRow("severity inside")
            << QByteArray("connection to server failed: FATAL:  password authentication "
                          "failed for user \"x\"\n")
            << QStringLiteral("connection to server failed: password authentication "
                              "failed for user \"x\"");
        QTest::newRow("severity first") << QByteArray("ERROR:  disk full\n") << QStringLiteral("disk full");
    }

    void messagesOnOneLine()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, line);
        QCOMPARE(database::oneLine(message), line);
    }

    void timestamps()
    {
        QCOMPARE(database::postgresMicroseconds(database::postgresEpochSeconds, 999), qint64(0));
        QCOMPARE(database::postgresMicroseconds(0, 1500), qint64(-946684800) * 1000000 + 1);
    }
};

QTEST_GUILESS_MAIN(BinaryCopyTest)
#include "tst_binarycopy.moc"
