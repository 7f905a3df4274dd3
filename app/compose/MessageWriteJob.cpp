#include "compose/MessageWriteJob.h"

#include "mime/crypt/CryptPassword.h"

#include <QFile>

namespace ondrel {

MessageWriteJob::MessageWriteJob(QObject *parent, ComposeSettings settings)
    : QObject(parent), m_settings(std::move(settings))
{
    qRegisterMetaType<ondrel::WriteResult>();
}

MessageWriteJob::~MessageWriteJob()
{
    if (m_thread.joinable())
        m_thread.join();
}

void MessageWriteJob::start(const Draft &draftIn, const QString &messageFile)
{
    if (m_thread.joinable())
        m_thread.join();
    m_finished = false;
    Draft draft = draftIn;
    const bool enciphered = std::any_of(draft.attachments.begin(), draft.attachments.end(), [](const DraftAttachment &a) {
        return a.coder.compare(QLatin1String("X-ONDRELCODED-3.0"), Qt::CaseInsensitive) == 0;
    });
    if (enciphered && !draft.cryptPassword)
        draft.cryptPassword = AskCryptPassword(EncryptingAttachmentCaption());
    // The file is there (empty) before any reader opens it.
    QFile f(messageFile);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    f.close();

    if (draft.document && draft.bodyForm != BodyForm::TextPlain) {
        OutgoingMessageWriter writer(m_settings);
        const WriteResult r = writer.write(draft, messageFile);
        m_finished = true;
        QMetaObject::invokeMethod(this, [this, r] { emit done(r); }, Qt::QueuedConnection);
        return;
    }
    draft.document = nullptr;
    m_thread = std::thread([this, draft, messageFile] {
        OutgoingMessageWriter writer(m_settings);
        writer.setGrowthCallback([this] { QMetaObject::invokeMethod(this, &MessageWriteJob::grew, Qt::QueuedConnection); });
        const WriteResult r = writer.write(draft, messageFile);
        m_finished = true;
        QMetaObject::invokeMethod(this, [this, r] { emit done(r); }, Qt::QueuedConnection);
    });
}

} // namespace ondrel
