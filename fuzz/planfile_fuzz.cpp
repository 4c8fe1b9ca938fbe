#include "checks.h"
#include "ui/document/planfile.h"

// Any bytes as a plan file: a document or an error naming the file, never
// both; a document written as save() writes it reads again as the same
// document, written the same way.
extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString name = QStringLiteral("fuzz.ygplan");
    fuzz::Deadline deadline;
    const ui::planfile::Read r = ui::planfile::read(bytes, name);
    if (r.document.has_value() == !r.error.isEmpty())
        fuzz::broken("a document with an error, or neither", r.error.toStdString());
    if (!r.document) {
        if (!r.error.startsWith(QStringLiteral("无法打开方案文件“fuzz.ygplan”：")))
            fuzz::broken("an error that does not name the file", r.error.toStdString());
        return 0;
    }
    const QByteArray written = ui::planfile::write(*r.document);
    if (!ui::planfile::unsavable(*r.document, written).isEmpty())
        return 0; // save() writes nothing then
    const ui::planfile::Read again = ui::planfile::read(written, name);
    if (!again.document)
        fuzz::broken("what was written does not read", again.error.toStdString());
    if (!(*again.document == *r.document))
        fuzz::broken("what was written reads as another document", written.toStdString());
    if (ui::planfile::write(*again.document) != written)
        fuzz::broken("written twice, written differently", written.toStdString());
    return 0;
}
