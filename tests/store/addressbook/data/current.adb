3.0
AddressBook for tester

ana
ana@example.org
Ana Lima
Porto
+351 1
+351 2
http://ana.example.org
friend

bob
bob@example.com
Bob Stone





