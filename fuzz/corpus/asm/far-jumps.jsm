start: goto 6000
 jsr 20000
 tableswitch 5000 1 2
 lookupswitch 0 1 15000
 ifeq start
