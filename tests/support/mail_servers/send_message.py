#!/usr/bin/env python3
"""Sends a message with Python's smtplib over STARTTLS with log-in, as another
mail program would.

  send_message.py HOST PORT CA_FILE USER PASSWORD TO REFERENCES SUBJECT TEXT_FILE [ATTACHMENT...]

TEXT_FILE holds the text in UTF-8; attachments go as application/octet-stream.
"""
import os
import smtplib
import ssl
import sys
from email.message import EmailMessage
from email.utils import make_msgid

host, port, ca_file, user, password, to, references, subject, text_file = sys.argv[1:10]
message = EmailMessage()
message["From"] = user
message["To"] = to
message["Subject"] = subject
message["References"] = references
message["Message-ID"] = make_msgid(domain="python.vantry.test")
with open(text_file, encoding="utf-8") as f:
    message.set_content(f.read())
for path in sys.argv[10:]:
    with open(path, "rb") as f:
        message.add_attachment(f.read(), maintype="application", subtype="octet-stream",
                               filename=os.path.basename(path))
context = ssl.create_default_context(cafile=ca_file)
with smtplib.SMTP(host, int(port)) as smtp:
    smtp.starttls(context=context)
    smtp.login(user, password)
    smtp.send_message(message)
print(message["Message-ID"])
