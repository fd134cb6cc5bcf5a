/*
 * Checks the bundled object bitmaps at three levels: the raw resource files' BMP headers, the
 * decoded images returned by ObjectImages, and the four labels of the form that shows them. The
 * last test also shows the form and saves a screenshot, which needs the preparation done in
 * initTestCase.
 */
#include "gui/settings/image_form.h"
#include "gui/settings/object_images.h"
#include "support/screenshots.h"

#include <QFile>
#include <QLabel>
#include <QtEndian>
#include <QtTest>

using vantry::gui::TImageForm;

class ImageFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { vantry::test::PrepareScreenshots(); }

    void ObjectImagesAreTwentyFourBitUncompressedBitmaps()
    {
        for (int i = 1; i <= 4; ++i) {
            QFile file(QStringLiteral(":/objects/Object%1.bmp").arg(i));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            // Only the 54-byte BMP file header plus info header is read; the BMP format stores its
            // fields little-endian.
            const QByteArray header = file.read(54);
            QCOMPARE(header.left(2), QByteArray("BM"));
            const auto* bytes = reinterpret_cast<const uchar*>(header.constData());
            QCOMPARE(qFromLittleEndian<qint32>(bytes + 18), 128); // width
            // In a BMP, a negative height means the rows are stored top-down, so only the
            // magnitude is compared.
            QCOMPARE(qAbs(qFromLittleEndian<qint32>(bytes + 22)), 143); // height
            QCOMPARE(qFromLittleEndian<quint16>(bytes + 28), quint16(24)); // bits per pixel
            QCOMPARE(qFromLittleEndian<quint32>(bytes + 30), quint32(0)); // no compression
        }
    }

    void ObjectImagesDiffer()
    {
        const auto images = vantry::gui::ObjectImages();
        // Each pair is compared once because b always starts after a, so four images take six
        // comparisons.
        for (std::size_t a = 0; a < images.size(); ++a) {
            QCOMPARE(images[a].size(), QSize(128, 143));
            for (std::size_t b = a + 1; b < images.size(); ++b)
                QVERIFY(images[a] != images[b]);
        }
    }

    void ShowsAllFourObjects()
    {
        TImageForm form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Digital Objects"));
        const auto images = vantry::gui::ObjectImages();
        const QLabel* labels[] = { form.I1, form.I2, form.I3, form.I4 };
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY(labels[i] != nullptr);
            // Both sides are converted to RGB32 so that a pixmap that stores the same pixels in
            // another format still compares equal.
            QCOMPARE(labels[i]->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
                images[i].convertToFormat(QImage::Format_RGB32));
        }
        form.show();
        // Waits for the window to be exposed so that the screenshot captures painted content.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        vantry::test::SaveScreenshot(form, QStringLiteral("image_form.png"));
    }
};

QTEST_MAIN(ImageFormTest)
#include "image_form_test.moc"
