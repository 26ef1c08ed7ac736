/*
 * Hands web, mailto and file targets to the desktop through QDesktopServices. When a test opener
 * is set, that opener receives the target instead. Mail addresses are unscrambled only while the
 * mailto URL is built, with the subject and body escaped.
 */
#include "bkSource/Contacts.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

#include "bkSource/TextIntface.h"

namespace {

TShellOpener& TestOpener() {
  // A function-local static, made on first use; while it is empty, targets go to the desktop.
  static TShellOpener opener;
  return opener;
}

}  // namespace

bool ShellOpenResult(const std::string& target) {
  if (TestOpener()) return TestOpener()(target);
  // Tolerant parsing keeps the escapes MailEscape made and encodes what a URL cannot carry.
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(target), QUrl::TolerantMode));
}

void ShellOpen(const std::string& target) { ShellOpenResult(target); }

void OpenScrambledAddress(std::span<const std::uint8_t> address, const std::string& suffix) {
  ShellOpen(UnscrambleAddress(address) + suffix);
}

std::string MailEscape(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == ' ')
      escaped += "%20";
    else if (c == '\r')
      escaped += "%0D";
    else if (c == '\n')
      escaped += "%0A";
    else
      escaped += c;
  }
  return escaped;
}

bool SendMailTo(std::span<const std::uint8_t> address, const std::string& subject,
                const std::string& body) {
  // Only blanks and line breaks are escaped before the URL is built, so the subject "Hi there"
  // goes in as "Hi%20there".
  const std::string mail = FormatIndexed("mailto:%0:s?subject=%1:s&body=%2:s",
                                         {UnscrambleAddress(address), MailEscape(subject),
                                          MailEscape(body)});
  return ShellOpenResult(mail);
}

void SetShellOpenerForTests(TShellOpener opener) { TestOpener() = std::move(opener); }
