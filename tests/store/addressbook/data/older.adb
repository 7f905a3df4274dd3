2
Old book

zed
zed@example.net
Zed Zulu
old comment

amy
amy@example.net
Amy Adams

