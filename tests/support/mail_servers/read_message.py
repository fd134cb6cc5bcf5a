#!/usr/bin/env python3
"""Reads one message file with Python's email package and prints what a mail
reader sees as JSON: subject, the text of the text part, and every attachment's
file name with its bytes in base64.

  read_message.py FILE
"""
import base64
import email
import email.policy
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_binary_file(f, policy=email.policy.default)
text = message.get_body(preferencelist=("plain",))
print(json.dumps({
    "subject": str(message["subject"]),
    "references": str(message["references"]),
    "from": str(message["from"]),
    "text": text.get_content() if text is not None else None,
    "attachments": [{"name": part.get_filename(), "data": base64.b64encode(part.get_payload(decode=True)).decode()}
                    for part in message.iter_attachments()],
}))
