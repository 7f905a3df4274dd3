# Reads an mbox with Python's mailbox module and prints, as JSON, the message
# count and for each message its "From " line (without "From ") and its bytes
# (base64).
import base64
import json
import mailbox
import sys

box = mailbox.mbox(sys.argv[1], create=False)
out = {"count": len(box), "messages": []}
for key in box.keys():
    out["messages"].append({
        "from": box.get_message(key).get_from(),
        "bytes": base64.b64encode(box.get_bytes(key)).decode("ascii"),
    })
json.dump(out, sys.stdout)
