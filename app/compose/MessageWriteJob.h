#pragma once
// MessageWriteJob: the outgoing message file written on a thread of its own, so that sending can
// start while the attachments are still being coded (SmtpSubmission::setGrowingFile, fileGrew,
// fileComplete).
//
// How the composing window uses it (instead of OutgoingMessageWriter::write):
//   auto *job = new MessageWriteJob(window);
//   connect(job, &MessageWriteJob::grew, smtp, &SmtpSubmission::fileGrew);
//   connect(job, &MessageWriteJob::done, window, [..](const WriteResult &r) {
//       if (r.ok()) smtp->fileComplete(r.size); else { smtp->abandon(); handle r (the question, a failure) } });
//   job->start(draft, messageFile);                      // the file exists, empty, once start() returns
//   smtp->setGrowingFile(true);
//   smtp->send(host, port, sender, envelopeRecipients(draft), messageFile);
// Everything that might ask the user happens before the thread starts: the password of an enciphered
// attachment is asked here (AskCryptPassword) when the draft has none. A formatted body (a document)
// is turned into its lines on the caller's thread: such a draft is written there whole, done() following.

#include "compose/OutgoingMessageWriter.h"

#include <QObject>

#include <thread>

namespace ondrel {

class MessageWriteJob : public QObject {
    Q_OBJECT
public:
    explicit MessageWriteJob(QObject *parent = nullptr, ComposeSettings settings = ComposeSettings::fromSettings());
    ~MessageWriteJob() override; // waits for the thread

    void start(const Draft &draft, const QString &messageFile);
    bool running() const { return m_thread.joinable() && !m_finished; }

signals:
    // More of the file is on disk (queued from the writing thread).
    void grew();
    // The file is complete, or the write ended otherwise (the result says which).
    void done(const ondrel::WriteResult &result);

private:
    ComposeSettings m_settings;
    std::thread m_thread;
    std::atomic<bool> m_finished{false};
};

} // namespace ondrel

Q_DECLARE_METATYPE(ondrel::WriteResult)
